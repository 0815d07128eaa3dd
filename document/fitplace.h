// Moving fits within the engine's list, which adds fits at its end only:
// undo loads a fit anew and puts it in the place of the one it replaces.
#pragma once

#include <memory>

class Cfit;
class Cpelkolib;

// The fit at index, taken out of the list; those after it move down.
std::unique_ptr<Cfit> TakeFit(Cpelkolib &fits, int index);
// Puts fit back into the list at index; those from index on move up.
void PutFit(Cpelkolib &fits, std::unique_ptr<Cfit> fit, int index);
// Moves the last fit of the list to index; those from index on move up.
void MoveLastFit(Cpelkolib &fits, int index);
