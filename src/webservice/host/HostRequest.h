#pragma once

#include <cstddef>

namespace Quorvale::LUMO {

/// One file of a multipart request. The host owns it and both of its texts.
class HostUploadedFile {
 public:
  /// Where the host stored the upload, in the ANSI code page.
  virtual const char* GetLocalPath() = 0;
  /// The name that the client gave the file. It may hold a directory part.
  virtual const char* GetFileName() = 0;

 protected:
  ~HostUploadedFile() = default;
};

/// The files of a multipart request. Whoever obtained the list calls Release once.
class HostUploadedFiles {
 public:
  /// Null when the request holds no file.
  virtual HostUploadedFile* GetFirstFile() = 0;
  virtual void Release() = 0;

 protected:
  ~HostUploadedFiles() = default;
};

/// One HTTP request and its response. The host owns it, and it lives until LUMOServer_fedRun returns.
/// The plug-in never makes two calls at once, but a download calls from a bus thread while the request's thread waits:
/// WriteBody, and with its first write SetHeader for "Content-Disposition" and "Content-Length", so that a download
/// that fails before its first byte still gets a clean error answer. The host must accept those calls from that thread,
/// which never makes them at the same moment as the request's thread.
/// An int result is 0 for success unless said otherwise.
class HostRequest {
 public:
  /// The indices that GetServerVariable takes.
  enum ServerVariable : int { HttpMethod = 0, Scheme = 1, Path = 3, UserName = 11 };

  /// Ends a started response in such a way that the client cannot take it for complete.
  virtual void AbortResponse() = 0;
  /// 0 while status, headers and body can still be set.
  virtual int IsResponseStarted() = 0;

  /// Takes back a buffer of GetBody, GetServerVariable or GetHeader. Null is allowed.
  virtual void FreeBuffer(char* buffer) = 0;

  /// The text stays the host's.
  virtual const char* GetOperationName() = 0;
  virtual int GetBody(char** data, std::size_t* length) = 0;
  /// Fails when the request is not a multipart request.
  virtual int GetUploadedFiles(HostUploadedFiles** files) = 0;
  /// Looks up a decoded query parameter. The buffer stays the host's. `reserved` is 0.
  virtual int GetParameter(const char* name, char** data, std::size_t* length, int reserved) = 0;

  virtual void SetHeader(const char* name, const char* value) = 0;
  virtual int SetContentType(const char* type) = 0;
  virtual void SetStatus(int status) = 0;
  /// Appends to the body. A length of 0 is allowed.
  virtual void WriteBody(const char* data, std::size_t length) = 0;

  /// These two always hand out a zero-terminated text, which is empty when there is none.
  virtual int GetServerVariable(int index, char** data, std::size_t* length) = 0;
  virtual int GetHeader(const char* name, char** data, std::size_t* length) = 0;

 protected:
  ~HostRequest() = default;
};

}  // namespace Quorvale::LUMO
