#include "common/CommandLine.h"

#include <iostream>

namespace Quorvale::StandIns {

namespace po = boost::program_options;

int RunProgram(const std::string& name, const std::string& usage, po::options_description options, int argc,
               char** argv, const std::function<void()>& run) {
  try {
    options.add_options()("help", "show this text");
    po::variables_map values;
    const po::positional_options_description noPositionals;
    po::store(po::command_line_parser(argc, argv).options(options).positional(noPositionals).run(), values);
    if (values.count("help") != 0) {
      std::cout << usage << "\n\n" << options;
      return 0;
    }
    po::notify(values);
    run();
    return 0;
  } catch (const po::error& error) {
    std::cerr << name << ": " << error.what() << " (try --help)\n";
    return 2;
  } catch (const std::exception& error) {
    std::cerr << name << ": " << error.what() << '\n';
    return 1;
  }
}

}  // namespace Quorvale::StandIns
