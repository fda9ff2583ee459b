#include "host/MultipartForm.h"

#include <boost/algorithm/string/find.hpp>
#include <boost/algorithm/string/trim.hpp>

#include <span>
#include <utility>

#include "host/HttpError.h"

namespace Quorvale::StandIns {
namespace {

constexpr std::string_view kMediaType = "multipart/form-data";

void ReplaceContentType(const Connection& connection, const char* contentType) {
  auto& info = const_cast<mg_request_info&>(*mg_get_request_info(connection.Native()));
  for (mg_header& header : std::span(info.http_headers, static_cast<std::size_t>(info.num_headers))) {
    if (mg_strcasecmp(header.name, "Content-Type") == 0) header.value = contentType;
  }
}

}  // namespace

std::string MultipartForm::BoundaryOf(const Connection& connection) {
  const char* header = connection.Header("Content-Type");
  if (mg_strncasecmp(header, kMediaType.data(), kMediaType.size()) != 0) return {};
  const std::string_view contentType = header;
  const std::string_view rest(boost::ifind_first(contentType, "boundary=").end(), contentType.end());
  return boost::trim_copy_if(std::string(rest.substr(0, rest.find(';'))), boost::is_any_of("\" \t"));
}

MultipartForm::MultipartForm(Connection& connection, std::string boundary, UploadFolder& folder)
    : boundary(std::move(boundary)), folder(folder) {
  if (!connection.HasBody()) return;
  connection.InviteBody();
  Parse(connection);
  EndPart();
  fields += "--" + this->boundary + "--\r\n";
}

void MultipartForm::Parse(Connection& connection) {
  // The file is written here, for CivetWeb's own storing hides a failed write and leaks the file of a cut upload.
  mg_form_data_handler handler{OnPart, OnData, nullptr, this};

  // CivetWeb finds the boundary only when it is the sole parameter, and some clients add a charset.
  const char* sentType = connection.Header("Content-Type");
  const std::string plainType = std::string(kMediaType) + "; boundary=" + boundary;
  ReplaceContentType(connection, plainType.c_str());
  const int partCount = mg_handle_form_request(connection.Native(), &handler);
  ReplaceContentType(connection, sentType);

  if (failure) std::rethrow_exception(failure);
  if (partCount < 0) throw HttpError(HttpStatus::kBadRequest, "The multipart body is malformed or incomplete");
}

bool MultipartForm::BeginPart(const char* name, const char* fileName) {
  EndPart();
  if (*fileName == '\0') {
    fields += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n";
    inField = true;
    return true;
  }
  if (file) return false;
  file.emplace(folder.NewPath(), fileName);
  output.open(file->GetLocalPath(), std::ios::binary);
  return true;
}

void MultipartForm::AppendToPart(std::string_view data) {
  if (inField) {
    fields += data;
    Connection::CheckBodySize(fields.size());
  } else {
    output.write(data.data(), static_cast<std::streamsize>(data.size()));
  }
}

void MultipartForm::EndPart() {
  if (std::exchange(inField, false)) fields += "\r\n";
  if (output.is_open()) output.close();
  if (output.fail()) throw HttpError(HttpStatus::kInternalError, "The uploaded file cannot be stored");
}

int MultipartForm::OnPart(const char* name, const char* fileName, char*, std::size_t, void* self) noexcept {
  auto& form = *static_cast<MultipartForm*>(self);
  try {
    return form.BeginPart(name, fileName) ? MG_FORM_FIELD_STORAGE_GET : MG_FORM_FIELD_STORAGE_SKIP;
  } catch (...) {
    form.failure = std::current_exception();
    return MG_FORM_FIELD_STORAGE_ABORT;
  }
}

int MultipartForm::OnData(const char*, const char* data, std::size_t length, void* self) noexcept {
  auto& form = *static_cast<MultipartForm*>(self);
  try {
    form.AppendToPart({data, length});
    return MG_FORM_FIELD_HANDLE_GET;
  } catch (...) {
    form.failure = std::current_exception();
    return MG_FORM_FIELD_HANDLE_ABORT;
  }
}

}  // namespace Quorvale::StandIns
