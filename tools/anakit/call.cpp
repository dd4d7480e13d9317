// anakit call: any host entry of the entry catalogue, through the reference host.
#include "commands.hpp"

namespace anakit::tool {

int RunCall(const CallOptions&, const OutputOptions&) {
  throw ToolError("'call' needs the entry catalogue, which this build does not have");
}

}  // namespace anakit::tool
