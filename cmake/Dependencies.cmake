# The libraries that src/ is built on.

find_package(Threads REQUIRED)

set(LUMO_DEPENDENCY_HEADERS "" CACHE PATH
  "For a system that the libraries are not built for: a folder with their headers. Everything is then compiled, but only what needs none of them can be linked.")

if(LUMO_DEPENDENCY_HEADERS)
  foreach(library IN ITEMS Boost::headers Boost::thread rabbitmq::rabbitmq OpenSSL::Crypto)
    add_library(${library} INTERFACE IMPORTED)
    target_include_directories(${library} INTERFACE ${LUMO_DEPENDENCY_HEADERS})
  endforeach()
else()
  find_package(Boost 1.74 REQUIRED COMPONENTS thread)
  find_package(rabbitmq-c CONFIG REQUIRED)
  find_package(OpenSSL REQUIRED)
endif()
