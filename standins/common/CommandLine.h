#pragma once

#include <boost/program_options.hpp>

#include <functional>
#include <string>

namespace Quorvale::StandIns {

/// The frame of a stand-in's main function. Parses the command line into the variables that `options` names, answers
/// --help with `usage` and the options, and otherwise calls `run`. A bad flag or an exception from `run` gives one
/// line on the standard error stream. Returns the exit status.
int RunProgram(const std::string& name, const std::string& usage, boost::program_options::options_description options,
               int argc, char** argv, const std::function<void()>& run);

}  // namespace Quorvale::StandIns
