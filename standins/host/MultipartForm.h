#pragma once

#include <exception>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

#include "host/Connection.h"
#include "host/UploadFolder.h"
#include "host/UploadedFile.h"
#include "webservice/host/HostRequest.h"

namespace Quorvale::StandIns {

/// The body of a multipart/form-data request. Its first file, the only one that a plug-in can reach, is on disk for as
/// long as this object lives. CivetWeb URL-decodes that file's name and turns its backslashes into slashes.
class MultipartForm final : public LUMO::HostUploadedFiles {
 public:
  /// Empty unless the request is multipart/form-data and names a boundary.
  static std::string BoundaryOf(const Connection& connection);

  /// Reads the whole body. Throws HttpError when it is malformed or cut short, or the file cannot be stored.
  MultipartForm(Connection& connection, std::string boundary, UploadFolder& folder);

  /// CivetWeb's parser consumes the raw body. This is that body written anew from the names and values of the fields,
  /// without the files.
  const std::string& BodyWithoutFiles() const { return fields; }

  LUMO::HostUploadedFile* GetFirstFile() override { return file ? &*file : nullptr; }
  void Release() override {}

 private:
  void Parse(Connection& connection);
  /// False when the part is of no interest.
  bool BeginPart(const char* name, const char* fileName);
  void AppendToPart(std::string_view data);
  void EndPart();

  static int OnPart(const char* name, const char* fileName, char* path, std::size_t pathSize, void* self) noexcept;
  static int OnData(const char* name, const char* data, std::size_t length, void* self) noexcept;

  const std::string boundary;
  UploadFolder& folder;
  std::string fields;
  bool inField = false;
  std::optional<UploadedFile> file;
  std::ofstream output;        // Open while the first file is being read.
  std::exception_ptr failure;  // Carries an exception past CivetWeb.
};

}  // namespace Quorvale::StandIns
