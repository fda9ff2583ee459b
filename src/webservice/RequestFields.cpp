#include "webservice/RequestFields.h"

#include <algorithm>

namespace Quorvale::LUMO {
namespace {

// A buffer of the host's, for a call to fill.
struct HostBuffer {
  explicit HostBuffer(HostRequest& request) : request(request) {}
  HostBuffer(const HostBuffer&) = delete;
  HostBuffer& operator=(const HostBuffer&) = delete;
  ~HostBuffer() {
    if (data != nullptr) request.FreeBuffer(data);
  }

  std::string Bytes() const { return data != nullptr ? std::string(data, length) : ""; }
  const char* Text() const { return data != nullptr ? data : ""; }

  HostRequest& request;
  char* data = nullptr;
  std::size_t length = 0;
};

std::string GetServerVariable(HostRequest& request, HostRequest::ServerVariable variable) {
  HostBuffer value(request);
  request.GetServerVariable(variable, &value.data, &value.length);
  return value.Bytes();
}

void AddRequestParameter(HostRequest& request, const std::string& name, StringMap& parameters) {
  std::string value = GetRequestParameter(request, name);
  if (!value.empty()) parameters.emplace(name, std::move(value));
}

}  // namespace

std::string GetRequestUrl(HostRequest& request) {
  // Declared backwards, so that they go back in the order in which they came.
  HostBuffer path(request);
  HostBuffer host(request);
  HostBuffer scheme(request);
  request.GetServerVariable(HostRequest::Scheme, &scheme.data, &scheme.length);
  request.GetHeader("Host", &host.data, &host.length);
  request.GetServerVariable(HostRequest::Path, &path.data, &path.length);

  std::string url = std::string(scheme.Text()) + "://" + host.Text() + path.Text();
  if (path.length != 0 && url.ends_with('/')) url.pop_back();
  return url;
}

std::string GetRequestBody(HostRequest& request) {
  HostBuffer body(request);
  if (request.GetBody(&body.data, &body.length) != 0) body.data = nullptr;
  return body.Bytes();
}

std::string GetRequestParameter(HostRequest& request, const std::string& name) {
  char* data = nullptr;
  std::size_t length = 0;
  if (request.GetParameter(name.c_str(), &data, &length, 0) != 0 || data == nullptr) return {};
  return {data, length};
}

std::string GetRequestUser(HostRequest& request) { return GetServerVariable(request, HostRequest::UserName); }

std::string GetRequestHttpMethod(HostRequest& request) { return GetServerVariable(request, HostRequest::HttpMethod); }

StringMap GetWebParameters(HostRequest& request, std::string_view names) {
  StringMap parameters;
  for (std::size_t start = 0; start <= names.size();) {
    const std::size_t end = std::min(names.find(',', start), names.size());
    AddRequestParameter(request, std::string(names.substr(start, end - start)), parameters);
    start = end + 1;
  }
  return parameters;
}

}  // namespace Quorvale::LUMO
