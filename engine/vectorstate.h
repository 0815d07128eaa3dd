// A thread may carry dirty upper halves of the AVX registers: Qt leaves them
// so on some paths of the window thread, and threads inherit the state from
// the thread that creates them. Plain SSE code then pays a penalty on nearly
// every instruction: glibc's exp, the inner loop of most models, ran 15 to
// 20 times slower. Every evaluation over the data clears the state first;
// no vector register is live at the call, so this is free of side effects.
#pragma once

void ClearUpperVectorState();
