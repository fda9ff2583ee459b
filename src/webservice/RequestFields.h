#pragma once

#include <string>
#include <string_view>

#include "foundation/json/Optional.h"
#include "webservice/host/HostRequest.h"

/// Copies the parts of a request out of the host, and hands the host its buffers back. What is missing is empty.
namespace Quorvale::LUMO {

/// Without the query, and without a slash that ends the path.
std::string GetRequestUrl(HostRequest& request);
std::string GetRequestBody(HostRequest& request);
std::string GetRequestParameter(HostRequest& request, const std::string& name);
std::string GetRequestUser(HostRequest& request);
std::string GetRequestHttpMethod(HostRequest& request);

/// Those of the parameters in a comma-separated list that have a value.
StringMap GetWebParameters(HostRequest& request, std::string_view names);

}  // namespace Quorvale::LUMO
