#include "webservice/RequestHandler.h"

#include "foundation/json/FieldWriters.h"
#include "foundation/qv/tolk/TaskMemString.h"
#include "webservice/RequestFields.h"

namespace Quorvale::LUMO {
namespace {

constexpr const char* kTextContentType = "text/plain";

struct ReleaseUploadedFiles {
  void operator()(HostUploadedFiles* files) const { files->Release(); }
};

}  // namespace

std::int32_t RequestHandler::Handle() {
  try {
    return Serve();
  } catch (const std::exception& error) {
    return Fail(messageInterface.ReportUnexpected(error.what()));
  } catch (...) {
    return Fail(messageInterface.ReportUnexpected("Unknown exception."));
  }
}

std::int32_t RequestHandler::Serve() {
  FederationCall call;
  call.url = GetRequestUrl(request);
  const std::string operationName = OptionalString(request.GetOperationName()).value;
  call.environmentId = GetRequestParameter(request, "fed_uuid");
  call.user = GetRequestUser(request);
  call.httpMethod = GetRequestHttpMethod(request);

  const MethodTableEntry* method = FindMethod(operationName);
  if (method == nullptr) return HttpStatus::kInternalError;

  std::string fileId;
  const std::optional<HttpResult> upload = method->upload ? HandleUpload(fileId) : std::nullopt;
  if (upload && !upload->IsOk()) return Fail(*upload);
  call.body = upload ? "{\"fileid\": " + OptionalStringToJson(fileId) + '}' : GetRequestBody(request);
  request.SetContentType(upload ? kTextContentType : Bus::kJsonContentType);
  call.webParameters = GetWebParameters(request, method->parameters);

  const HttpResult result = messageInterface.ForwardFederationRequest(*method, std::move(call));
  return method->download && result.IsOk() ? HandleDownload(result.body) : Answer(result);
}

// Nothing when the request holds no file. Only its first file counts.
std::optional<HttpResult> RequestHandler::HandleUpload(std::string& fileId) {
  HostUploadedFiles* list = nullptr;
  if (request.GetUploadedFiles(&list) != 0 || list == nullptr) return std::nullopt;
  const std::unique_ptr<HostUploadedFiles, ReleaseUploadedFiles> files(list);
  HostUploadedFile* file = files->GetFirstFile();
  if (file == nullptr) return std::nullopt;

  const qv::tolk::TaskMemString<char16_t> localPath(file->GetLocalPath());
  return messageInterface.UploadFile(localPath.View(), OptionalString(file->GetFileName()).value, fileId);
}

std::int32_t RequestHandler::HandleDownload(const std::string& backendAnswer) {
  const std::optional<FileExchange> file = FileExchange::FromJson(backendAnswer);
  if (!file) return HttpStatus::kInternalError;
  const HttpResult result = messageInterface.DownloadFile(attachment, *file);
  return result.IsOk() ? result.status : Fail(result);
}

std::int32_t RequestHandler::Answer(const HttpResult& result) {
  request.WriteBody(result.body.data(), result.body.size());
  return result.status;
}

// An error body must never be taken for the end of a file.
std::int32_t RequestHandler::Fail(const HttpResult& failure) {
  if (attachment.IsCommitted() || request.IsResponseStarted() != 0) {
    request.AbortResponse();
    return failure.status;
  }
  request.SetContentType(Bus::kJsonContentType);
  return Answer(failure);
}

}  // namespace Quorvale::LUMO
