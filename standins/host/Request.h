#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "host/Connection.h"
#include "host/MultipartForm.h"
#include "host/Response.h"
#include "host/UploadFolder.h"
#include "webservice/host/HostRequest.h"

namespace Quorvale::StandIns {

/// One HTTP request as the plug-in sees it. It owns the body and the uploaded file; the rest must outlive it.
/// One thread at a time may call.
class Request final : public LUMO::HostRequest {
 public:
  /// Reads the whole body, so that the plug-in never sees half a request. Throws HttpError when that fails.
  Request(Connection& connection, Response& response, std::string_view operation, std::string_view user,
          UploadFolder& uploads);

  void AbortResponse() override { response.Abort(); }
  int IsResponseStarted() override { return response.HasStarted() ? 1 : 0; }
  void FreeBuffer(char* buffer) override { delete[] buffer; }

  const char* GetOperationName() override { return operation.c_str(); }
  int GetBody(char** data, std::size_t* length) override;
  int GetUploadedFiles(LUMO::HostUploadedFiles** files) override;
  int GetParameter(const char* name, char** data, std::size_t* length, int reserved) override;
  int GetServerVariable(int index, char** data, std::size_t* length) override;
  int GetHeader(const char* name, char** data, std::size_t* length) override;

  void SetHeader(const char* name, const char* value) override { response.SetHeader(name, value); }
  int SetContentType(const char* type) override;
  void SetStatus(int status) override { response.SetStatus(status); }
  void WriteBody(const char* data, std::size_t length) override { response.Write({data, length}); }

 private:
  Connection& connection;
  Response& response;
  const std::string operation;
  const std::string_view user;
  std::map<std::string, std::string, std::less<>> parameters;
  std::string body;
  std::optional<MultipartForm> form;
};

}  // namespace Quorvale::StandIns
