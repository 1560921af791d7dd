// Every run of this test program writes through the program's own output writers.
#include "gui/main/tests/ProgramOutputWriters.h"
