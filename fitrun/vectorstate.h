// Qt leaves the upper halves of the AVX registers dirty on some paths, and
// a thread inherits that state from the thread that creates it. Plain SSE
// code then pays a transition penalty on nearly every instruction: glibc's
// exp, the inner loop of most models, ran a fit 15 to 20 times slower. A
// thread about to crunch numbers clears that state first.
#pragma once

void ClearUpperVectorState();
