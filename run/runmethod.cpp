/*
 * Maps each run method to its lower-case name and to the Cfit member that runs it.
 */
#include "run/runmethod.h"

#include <initializer_list>

#include "pelko/pelkolib.h"

const char *MethodName(RunMethod method) {
  switch (method) {
    case RunMethod::CG:
      return "cg";
    case RunMethod::SA:
      return "sa";
    case RunMethod::LM:
      break;
  }
  // LM breaks out to share this return, which also catches any value outside the enum.
  return "lm";
}

std::optional<RunMethod> MethodNamed(std::string_view name) {
  for (RunMethod method : {RunMethod::CG, RunMethod::SA, RunMethod::LM})
    if (name == MethodName(method)) return method;
  return std::nullopt;
}

Minimiser MinimiserOf(RunMethod method) {
  switch (method) {
    case RunMethod::SA:
      return &Cfit::SAFit;
    case RunMethod::LM:
      return &Cfit::LMFit;
    case RunMethod::CG:
      break;
  }
  return &Cfit::CGFit;
}
