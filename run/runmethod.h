// The minimisers a run may use, by one name everywhere: the run dialogs,
// the batch, the report and the document's run records.
#pragma once

#include <optional>
#include <string_view>

class Cfit;

enum class RunMethod { CG, SA, LM };

// "cg", "sa" or "lm", as the command line and the report name a method.
const char *MethodName(RunMethod method);
// The method MethodName calls name; none for another text.
std::optional<RunMethod> MethodNamed(std::string_view name);

// The fit's member that runs the method.
using Minimiser = int (Cfit::*)();
Minimiser MinimiserOf(RunMethod method);
