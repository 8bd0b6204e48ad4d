// iscii_to_roman runs the engine under its plain names with these rules; its
// entry and wrap hook are the scanner support pieces.
#include "cnvrt/iscii_to_roman/rules.hpp"
#include "cnvrt/scanner/scanner.hpp"

const cnvrt::scanner::rule_set *yy_rules = &cnvrt::iscii_to_roman::rules;
