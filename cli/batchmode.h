// Scripted use: a document or a fit made from a data file, a minimiser run
// and output files, without a window and without a display.
#pragma once

// main()'s arguments; the options are those of batchoptions.h. Returns the
// exit status: 0 done, 1 the fit ended with a non-finite error, 2 bad
// options or files, 3 an lm run stopped at its iteration limit.
int RunBatch(int argc, char *argv[]);
