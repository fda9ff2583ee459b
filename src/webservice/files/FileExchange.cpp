#include "webservice/files/FileExchange.h"

#include "foundation/json/JsonValue.h"

namespace Quorvale::LUMO {

std::optional<FileExchange> FileExchange::FromJson(const std::string& text) {
  JsonValue root;
  if (!root.Parse(text.c_str())) return std::nullopt;
  const JsonValue* kind = root.FindMember("kind", JsonType::String);
  const JsonValue* id = root.FindMember("fileid", JsonType::String);
  if (kind == nullptr || kind->AsString() != "FileExchange" || id == nullptr) return std::nullopt;

  FileExchange file;
  file.fileId = id->AsString();
  if (const JsonValue* group = root.FindMember("servicegroup", JsonType::String)) file.serviceGroup = group->AsString();
  if (const JsonValue* remove = root.FindMember("deleteafter", JsonType::Bool)) file.deleteAfter = remove->AsBool();
  return file;
}

}  // namespace Quorvale::LUMO
