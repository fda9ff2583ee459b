#include "host/Request.h"

#include <algorithm>
#include <utility>

namespace Quorvale::StandIns {
namespace {

constexpr int kSuccess = 0;
constexpr int kFailure = 1;

/// Removes the text up to the first `separator`, and the separator, from `text`. Returns the former.
std::string_view TakeUntil(char separator, std::string_view& text) {
  const std::string_view taken = text.substr(0, text.find(separator));
  text.remove_prefix(std::min(taken.size() + 1, text.size()));
  return taken;
}

std::string UrlDecode(std::string_view text) {
  constexpr int kPlusIsBlank = 1;
  std::string decoded(text.size() + 1, '\0');
  const int size = mg_url_decode(text.data(), static_cast<int>(text.size()), decoded.data(),
                                 static_cast<int>(decoded.size()), kPlusIsBlank);
  decoded.resize(static_cast<std::size_t>(size));
  return decoded;
}

/// The first of two equal names counts. CivetWeb's own look-up ignores case and does not decode names.
std::map<std::string, std::string, std::less<>> ParseQuery(std::string_view query) {
  std::map<std::string, std::string, std::less<>> parameters;
  while (!query.empty()) {
    std::string_view parameter = TakeUntil('&', query);
    const std::string_view name = TakeUntil('=', parameter);
    parameters.emplace(UrlDecode(name), UrlDecode(parameter));
  }
  return parameters;
}

/// Hands out a zero-terminated copy, which comes back through FreeBuffer.
int HandOut(std::string_view text, char** data, std::size_t* length) {
  *data = new char[text.size() + 1];
  *std::copy(text.begin(), text.end(), *data) = '\0';
  *length = text.size();
  return kSuccess;
}

}  // namespace

Request::Request(Connection& connection, Response& response, std::string_view operation, std::string_view user,
                 UploadFolder& uploads)
    : connection(connection),
      response(response),
      operation(operation),
      user(user),
      parameters(ParseQuery(connection.Query())) {
  std::string boundary = MultipartForm::BoundaryOf(connection);
  if (boundary.empty()) {
    body = connection.ReadBody();
  } else {
    form.emplace(connection, std::move(boundary), uploads);
  }
}

int Request::GetBody(char** data, std::size_t* length) {
  return HandOut(form ? form->BodyWithoutFiles() : body, data, length);
}

int Request::GetUploadedFiles(LUMO::HostUploadedFiles** files) {
  *files = form ? &*form : nullptr;
  return form ? kSuccess : kFailure;
}

int Request::GetParameter(const char* name, char** data, std::size_t* length, int /*reserved*/) {
  const auto found = parameters.find(name);
  if (found == parameters.end()) return kFailure;
  *data = found->second.data();
  *length = found->second.size();
  return kSuccess;
}

int Request::GetServerVariable(int index, char** data, std::size_t* length) {
  switch (index) {
    case HttpMethod:
      return HandOut(connection.Method(), data, length);
    case Scheme:
      return HandOut("http", data, length);
    case Path:
      return HandOut(connection.Path(), data, length);
    case UserName:
      return HandOut(user, data, length);
    default:
      return HandOut("", data, length);
  }
}

int Request::GetHeader(const char* name, char** data, std::size_t* length) {
  return HandOut(connection.Header(name), data, length);
}

int Request::SetContentType(const char* type) {
  if (response.HasStarted()) return kFailure;
  response.SetHeader("Content-Type", type);
  return kSuccess;
}

}  // namespace Quorvale::StandIns
