// The default wrap hook: at the end of input no further input follows.
#include "cnvrt/scanner/scanner.hpp"

int yywrap() {
    return 1;
}
