#include "reader/reader_state.h"

ReaderRecord reader;

void ResetReader() { reader = ReaderRecord{}; }
