// roman_to_iscii runs the engine under its plain names with these rules; its
// entry and wrap hook are the scanner support pieces.
#include "cnvrt/roman_to_iscii/rules.hpp"
#include "cnvrt/scanner/scanner.hpp"

const cnvrt::scanner::rule_set *yy_rules = &cnvrt::roman_to_iscii::rules;
