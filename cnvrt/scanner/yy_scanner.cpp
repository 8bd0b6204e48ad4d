// The engine under its plain names: the scanner of iscii_to_roman and
// roman_to_iscii, with the stream accelerator.
#include <unistd.h>

#include "cnvrt/scanner/engine.hpp"
#include "cnvrt/scanner/fast/stream.hpp"
#include "cnvrt/scanner/scanner.hpp"

// Set by before_action to the token's place in the text it is handed, not to a copy.
char *yytext = nullptr;
int yyleng = 0;
FILE *yyin = nullptr;
FILE *yyout = nullptr;
// The source can be swapped: main() puts input_files::read here. Left alone, a read goes from the
// engine through yy_instance::read to yy_default_input and back into the engine's default_read.
yy_input_source yy_input = &yy_default_input;
yy_token_observer yy_observer = nullptr;

namespace {

// Ties the engine template to the plain global names. in() and out() return references, so the
// engine can set yyin and yyout as well as read them.
struct yy_instance {
    using accelerator = cnvrt::scanner::fast::stream_accelerator;
    static constexpr bool grows = true;
    static FILE *&in() { return yyin; }
    static FILE *&out() { return yyout; }
    static cnvrt::output::stream &sink() { return cnvrt::output::out; }
    static void bind_sink() { cnvrt::output::bind(yyout); }
    static void before_action(char *text, int length) {
        yytext = text;
        yyleng = length;
        // The action may print to yyout itself: what the rules wrote before
        // goes to that stream first, so that the print comes after it.
        cnvrt::output::drain(cnvrt::output::out);
    }
    static bool observing() { return yy_observer != nullptr; }
    // Calls the observer without a null check, so observing() must have been true first.
    static void after_token(int rule, const char *text, int length, int condition) {
        yy_observer(rule, text, length, condition);
    }
    // yy_input is looked up at each call, so a newly set source serves the next read.
    static std::size_t read(char *buf, std::size_t max) { return yy_input(buf, max); }
    static bool is_terminal(FILE *file) { return isatty(fileno(file)) > 0; }
    static int wrap() { return yywrap(); }
    // yy_rules is dereferenced here and must point to a rule set before the engine asks for it.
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
// Writes by length, so a NUL byte inside the token does not cut it short.
void yy_echo() {
    cnvrt::output::write(yytext, static_cast<std::size_t>(yyleng));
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
// The engine can only call yy_input through yy_instance, not set it, so the default is put back
// here. A program with its own source must install it again after a reset.
void yy_reset() {
    yy_engine::reset();
    yy_input = &yy_default_input;
}
void yy_describe_tables(std::ostream &os) {
    cnvrt::scanner::describe(yy_engine::tables(), os);
    const auto &fast = yy_engine::accelerator();
    cnvrt::scanner::fast::describe(fast.actions, os);
    cnvrt::scanner::fast::describe(fast.steps, os);
}
