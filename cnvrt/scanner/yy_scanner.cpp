// The engine under its plain names: the scanner of iscii_to_roman and
// roman_to_iscii.
#include "cnvrt/scanner/engine.hpp"
#include "cnvrt/scanner/scanner.hpp"

char *yytext = nullptr;
int yyleng = 0;
FILE *yyin = nullptr;
FILE *yyout = nullptr;
yy_input_source yy_input = &yy_default_input;

namespace {

struct yy_instance {
    static constexpr bool fixed_buffer = false;
    static constexpr bool tests_terminal = true;
    static constexpr bool fast_loop = true;
    static constexpr bool one_string = false;
    static FILE *&in() { return yyin; }
    static FILE *&out() { return yyout; }
    static void set_token(char *start, int length) {
        yytext = start;
        yyleng = length;
    }
    static const char *token_text() { return yytext; }
    static int token_length() { return yyleng; }
    static std::size_t read(char *buf, std::size_t max) { return yy_input(buf, max); }
    static int wrap() { return yywrap(); }
    static const cnvrt::scanner::rule_set &rules() { return *yy_rules; }
};

using yy_engine = cnvrt::scanner::engine<yy_instance>;

} // namespace

int yylex() {
    return yy_engine::lex();
}
void yy_begin(int condition) {
    yy_engine::begin(condition);
}
int yy_start_condition() {
    return yy_engine::start_condition();
}
void yy_echo() {
    yy_engine::echo();
}
std::size_t yy_default_input(char *buf, std::size_t max) {
    return yy_engine::default_read(buf, max);
}
void yyrestart(FILE *input_file) {
    yy_engine::restart(input_file);
}
YY_BUFFER_STATE yy_create_buffer(FILE *file, int size) {
    return yy_engine::create_buffer(file, size);
}
void yy_init_buffer(YY_BUFFER_STATE b, FILE *file) {
    yy_engine::init_buffer(b, file);
}
void yy_flush_buffer(YY_BUFFER_STATE b) {
    yy_engine::flush_buffer(b);
}
void yy_load_buffer_state() {
    yy_engine::load_buffer_state();
}
int yy_get_next_buffer() {
    return yy_engine::yy_get_next_buffer();
}
void yy_reset() {
    yy_engine::reset();
    yy_input = &yy_default_input;
}
