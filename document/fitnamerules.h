// What a fit's name and the number of fits must meet: one fit per name, at
// most Cpelkolib::maxFit of them. The dialogs, scripted use and the
// document reader all ask here, so each says the same.
#pragma once

#include <string>

class Cfit;
class Cpelkolib;

// The fit with exactly this name, or null.
Cfit *FitNamed(Cpelkolib &fitlib, const std::string &name);

// Why a fit named name cannot be added, one sentence; empty when it can.
std::string NewFitProblem(Cpelkolib &fitlib, const std::string &name);
