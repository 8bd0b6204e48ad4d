// The default program entry: scan until yylex reports the end of input.
#include "cnvrt/scanner/scanner.hpp"

int main() {
    while (yylex() != 0) {
    }
    return 0;
}
