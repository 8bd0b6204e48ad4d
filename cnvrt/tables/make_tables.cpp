// cnvrt_make_tables: runs the builders of the automaton, the action layouts
// and the stream steps over a rule set's rows when the programs are built,
// and writes what they make as C++ constants, so that a program starts with
// its tables in read-only data instead of building them (compiled.hpp).
//
//   cnvrt_make_tables set NAME DIR       DIR/NAME/: automaton.cpp,
//                                        layouts.cpp, stream_steps.cpp (one
//                                        phase each) and tables.hpp
//   cnvrt_make_tables program FILE NAME...   FILE: compiled_tables() of a
//                                        program that scans with rule sets NAME...
//   cnvrt_make_tables registry FILE      FILE: the list of every rule set's
//                                        compiled tables
//
// A file is rewritten only when what it holds changes, so that a change to
// the rows recompiles only the tables that it changes.
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "cnvrt/scanner/automaton.hpp"
#include "cnvrt/scanner/fast/layout.hpp"
#include "cnvrt/scanner/fast/stream_steps.hpp"
#include "cnvrt/tables/rule_sets.hpp"

namespace {

using namespace cnvrt;
namespace fs = std::filesystem;

// Ends the run with status 2, the same as a usage error, so a build step that runs the program
// stops there. It never returns, which is why set_named needs no value after its call.
[[noreturn]] void fail(const std::string &what) {
    std::fprintf(stderr, "cnvrt_make_tables: %s\n", what.c_str());
    std::exit(2);
}

// Compares the whole text with what the file holds, byte for byte. When they are equal it returns
// before the file is opened for writing, so the file keeps its time and a build that goes by times
// sees nothing new. A file that does not exist yet fails to open and is written.
void write_if_changed(const fs::path &path, const std::string &text) {
    {
        // The block around the reading closes the file before it is opened again for writing.
        std::ifstream in(path, std::ios::binary);
        if (in) {
            const std::string old{std::istreambuf_iterator<char>(in), {}};
            if (old == text) return;
        }
    }
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing flushes what is still buffered, so the check after it also catches an error in the
    // last write, as well as a file that could not be opened.
    out.close();
    if (!out) fail("cannot write " + path.string());
}

// The result refers to an element of `sets`, so the vector must outlive it and must not grow
// meanwhile. A name that is not in the list ends the program.
const tables::named_rule_set &set_named(const std::vector<tables::named_rule_set> &sets,
                                        const std::string &name) {
    for (const auto &s : sets)
        if (s.name == name) return s;
    fail("no rule set " + name);
}

std::string head(const std::string &name, const char *what) {
    return "// Made by cnvrt_make_tables from the rows of " + name + ": " + what +
           ". Not to be edited.\n";
}

// Values, a few to a line.
struct list_writer {
    // The caller's own stream, not a copy: what the caller writes before and after the items lands
    // in the same text, in order.
    std::ostringstream &os;
    int per_line;
    int n = 0;
    // The count before the item decides the break: with 16 to a line, items 0, 16 and 32 each
    // start a new indented line. The comma after the last item is allowed in a C++ initializer.
    void item(const std::string &v) {
        os << (n % per_line == 0 ? "\n    " : " ") << v << ',';
        ++n;
    }
};

std::string num(std::int64_t v) {
    return std::to_string(v);
}
// The longest result is 0x, 16 digits, the u and the closing zero, 20 characters, so it fits. 255
// gives 0xFFu; the suffix keeps the constant unsigned.
std::string hex(std::uint64_t v) {
    char s[24];
    std::snprintf(s, sizeof s, "0x%" PRIX64 "u", v);
    return s;
}
std::string truth(bool b) {
    return b ? "true" : "false";
}
// The cast makes elements of a character type print as numbers, not as characters: 1, 2 and 3 give
// {1, 2, 3}.
template <class A> std::string array_of(const A &a) {
    std::ostringstream os;
    os << '{';
    for (std::size_t i = 0; i < a.size(); ++i)
        os << (i ? ", " : "") << static_cast<std::int64_t>(a[i]);
    os << '}';
    return os.str();
}

// The tables are built in full before the first file is written. Each .cpp file includes the set's
// tables.hpp for more than the types: a const at namespace scope is local to its file unless an
// extern declaration comes before it, and without that the program would not link.
void write_set(const tables::named_rule_set &set, const fs::path &dir) {
    const scanner::rule_set &rules = *set.rules;
    scanner::automaton a;
    // Checked first, because the stream steps are built from this automaton and from the layouts.
    if (!scanner::build_automaton(rules, a)) fail(set.name + ": rule set too large");
    scanner::fast::layouts l;
    scanner::fast::build_layouts(rules, l);
    scanner::fast::stream_table t;
    scanner::fast::build_stream(rules, a, l, t);
    // The set's name becomes part of a namespace and of an include path here, so it has to be a
    // valid C++ identifier.
    const std::string ns = "namespace cnvrt::tables::" + set.name + " {\n";
    const std::string end_ns = "\n} // namespace cnvrt::tables::" + set.name + "\n";
    const std::string include = "#include \"cnvrt/tables/" + set.name + "/tables.hpp\"\n\n";

    { // The header: the constants and the parts made of them.
        std::ostringstream os;
        // The generated parts() fills compiled_parts by position, so the order in its braces has
        // to follow that struct's members. It is inline because more than one source file may
        // include the header.
        os << head(set.name, "the declarations of its tables") << "#pragma once\n\n"
           << "#include <cstddef>\n#include <cstdint>\n\n"
           << "#include \"cnvrt/scanner/compiled.hpp\"\n\n"
           << ns << "\n"
           << "extern const int conditions;\n"
           << "extern const scanner::condition_extent extents[];\n"
           << "extern const std::uint16_t columns[];\n"
           << "extern const std::int32_t cells[];\n"
           << "extern const scanner::fast::rule_layout layouts[];\n"
           << "extern const std::size_t layout_count;\n"
           << "extern const scanner::fast::stream_block blocks[];\n"
           << "extern const std::size_t change_count;\n"
           << "extern const scanner::fast::stream_state states[];\n"
           << "extern const std::size_t state_count;\n"
           << "extern const std::uint32_t stop;\n"
           << "extern const std::uint32_t start[];\n"
           << "extern const std::uint8_t sync[];\n\n"
           << "inline scanner::compiled_parts parts() {\n"
           << "    return {conditions, extents,      columns, cells,       layouts, layout_count,\n"
           << "            blocks,     change_count, states,  state_count,\n"
           << "            stop,       start,        sync};\n"
           << "}\n"
           << end_ns;
        write_if_changed(dir / set.name / "tables.hpp", os.str());
    }
    { // The automaton.
        std::ostringstream os;
        os << head(set.name, "the automaton of each start condition") << include << ns
           << "\nconst int conditions = " << a.conditions << ";\n\n"
           << "const scanner::condition_extent extents[] = {";
        std::int64_t first = 0;
        for (int c = 0; c < a.conditions; ++c) {
            const scanner::condition_table &ct = a.by_condition[static_cast<std::size_t>(c)];
            // A pointer of this run means nothing in another program, so the place of the
            // condition's rows is written as an index into the shared cells: rows that start 300
            // cells after the first give 300.
            first = ct.rows - a.cells.data();
            os << "\n    {" << ct.start << ", " << ct.stride << ", " << ct.states << ", " << first
               << "},";
        }
        os << "\n};\n\nconst std::uint16_t columns[] = {";
        // One writer runs through all the conditions, 256 columns each, so byte b of condition c
        // is at c * 256 + b: byte 0x41 of condition 1 is entry 256 + 65 = 321.
        list_writer cw{os, 16};
        for (int c = 0; c < a.conditions; ++c)
            for (int b = 0; b < 256; ++b)
                cw.item(num(a.by_condition[static_cast<std::size_t>(c)].column_of[b]));
        os << "\n};\n\nconst std::int32_t cells[] = {";
        // The cells keep their order in memory, which the indexes written into extents depend on.
        list_writer rw{os, 16};
        for (const std::int32_t v : a.cells)
            rw.item(num(v));
        os << "\n};\n" << end_ns;
        write_if_changed(dir / set.name / "automaton.cpp", os.str());
    }
    { // The layouts.
        std::ostringstream os;
        os << head(set.name, "the layout of each rule's output") << include << ns
           << "\nconst std::size_t layout_count = " << l.count << ";\n\n"
           << "const scanner::fast::rule_layout layouts[] = {";
        for (std::size_t n = 0; n < l.count; ++n) {
            const scanner::fast::rule_layout &p = l.by_rule[n];
            // The values go by position and must follow rule_layout's members. int{...} makes the
            // small integers print as numbers, and does not compile if a member becomes too wide
            // for an int.
            os << "\n    {" << truth(p.procedural) << ", " << int{p.length} << ", "
               << int{p.mark_at} << ", " << int{p.mark_factor} << ", " << int{p.tail_from} << ", "
               << int{p.enter} << ", " << array_of(p.from) << ", " << array_of(p.literal) << ", "
               << array_of(p.item) << "},";
        }
        os << "\n};\n" << end_ns;
        write_if_changed(dir / set.name / "layouts.cpp", os.str());
    }
    { // The stream steps.
        std::ostringstream os;
        os << head(set.name, "the stream steps and states") << include << ns
           << "\nconst std::size_t state_count = " << t.state_count << ";\n\n"
           << "const scanner::fast::stream_state states[] = {";
        for (std::size_t i = 0; i < t.state_count; ++i) {
            const scanner::fast::stream_state &s = t.states[i];
            // By position again, in the order of stream_state's members.
            os << "\n    {" << s.rule << ", " << s.condition << ", " << truth(s.run) << ", "
               << s.stored_before << ", " << int{s.length} << ", " << int{s.next_condition} << ", "
               << truth(s.ends_at_once) << "},";
        }
        os << "\n};\n\nconst std::uint32_t stop = " << t.stop << ";\n\n"
           << "const std::uint32_t start[] = {";
        for (const std::uint32_t s : t.start)
            os << s << ", ";
        os << "};\n\nconst std::uint8_t sync[] = {";
        // Indexed by the byte's value, so there are always 256 entries.
        list_writer sw{os, 16};
        for (int b = 0; b < 256; ++b)
            sw.item(num(t.sync[b]));
        os << "\n};\n\n"
           << "const std::size_t change_count = " << t.change_count << ";\n\n"
           << "// A block a state: its " << scanner::fast::steps_per_state
           << " steps, each the next state's value; the changes of the steps into\n"
           << "// it: keep, delta, advance, boundary.\n"
           << "alignas(64) const scanner::fast::stream_block blocks[] = {";
        // One block for each state, at the same index as that state has in states.
        for (std::size_t i = 0; i < t.state_count; ++i) {
            const scanner::fast::stream_block &k = t.blocks[i];
            os << "\n    {{";
            // A new writer for each block starts its count at 0, so each block's steps begin on a
            // line of their own.
            list_writer nw{os, 8};
            for (const scanner::fast::stream_step &st : k.step)
                nw.item('{' + num(st.next) + '}');
            os << "\n    }, {";
            // A change equal to a default one is written as {}, which initializes the element to
            // that same value and keeps the file short.
            for (const scanner::fast::word_change &c : k.change)
                if (c == scanner::fast::word_change{})
                    os << "\n        {},";
                else
                    os << "\n        {" << hex(c.keep) << ", " << hex(c.delta) << ", " << c.advance
                       << ", " << c.boundary << "},";
            os << "\n    }},";
        }
        os << "\n};\n" << end_ns;
        write_if_changed(dir / set.name / "stream_steps.cpp", os.str());
    }
}

// The generated function knows a rule set by its address, not by its contents, and returns false
// for one that is not among NAME... All names are looked up before the file is written, so an
// unknown one leaves it as it was.
void write_program(const std::vector<tables::named_rule_set> &sets, const fs::path &file,
                   const std::vector<std::string> &names) {
    std::ostringstream os;
    os << "// Made by cnvrt_make_tables: the tables compiled into the program, by rule\n"
       << "// set. Not to be edited.\n";
    std::vector<std::string> headers;
    for (const auto &name : names) {
        const auto &s = set_named(sets, name);
        headers.push_back(s.header);
        headers.push_back("cnvrt/tables/" + s.name + "/tables.hpp");
    }
    os << "#include \"cnvrt/scanner/compiled.hpp\"\n";
    // Keeps the first of equal headers: utf8_reading and utf8_composing share
    // cnvrt/utf8/reading.hpp, which is included once.
    std::vector<std::string> done;
    for (const auto &h : headers) {
        bool seen = false;
        for (const auto &d : done)
            seen = seen || d == h;
        if (!seen) os << "#include \"" << h << "\"\n";
        done.push_back(h);
    }
    os << "\nnamespace cnvrt::scanner {\n\n"
       << "bool compiled_tables(const rule_set &rules, automaton &a, fast::layouts *l,\n"
       << "                     fast::stream_table *s) {\n";
    for (const auto &name : names) {
        const auto &s = set_named(sets, name);
        // An & goes in front of the expression, so it must name an object, and a call such as
        // writing_rules(0) must give the same object each time for the comparison to hold.
        os << "    if (&rules == &" << s.expression << ") {\n"
           << "        use_compiled(tables::" << s.name << "::parts(), a, l, s);\n"
           << "        return true;\n    }\n";
    }
    os << "    return false;\n}\n\n} // namespace cnvrt::scanner\n";
    write_if_changed(file, os.str());
}

void write_registry(const std::vector<tables::named_rule_set> &sets, const fs::path &file) {
    std::ostringstream os;
    os << "// Made by cnvrt_make_tables: every rule set's compiled tables. Not to be\n"
       << "// edited.\n"
       << "#include \"cnvrt/tables/registry.hpp\"\n";
    std::vector<std::string> done;
    for (const auto &s : sets) {
        bool seen = false;
        for (const auto &d : done)
            seen = seen || d == s.header;
        if (!seen) os << "#include \"" << s.header << "\"\n";
        done.push_back(s.header);
        // Needs no check for repeats, since the path holds the set's own name.
        os << "#include \"cnvrt/tables/" << s.name << "/tables.hpp\"\n";
    }
    os << "\nnamespace cnvrt::tables {\n\n"
       << "std::vector<compiled_set> compiled_sets() {\n    return {\n";
    // Each entry follows the order of compiled_set's members: name, rules, parts.
    for (const auto &s : sets)
        os << "        {\"" << s.name << "\", &" << s.expression << ", " << s.name
           << "::parts()},\n";
    os << "    };\n}\n\n} // namespace cnvrt::tables\n";
    write_if_changed(file, os.str());
}

} // namespace

int main(int argc, char **argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    // Lives until main returns, as the references from set_named require.
    const auto sets = tables::rule_sets();
    if (args.size() == 3 && args[0] == "set") {
        write_set(set_named(sets, args[1]), args[2]);
    } else if (args.size() >= 3 && args[0] == "program") {
        // The names are everything after FILE, and the size check above makes sure of at least
        // one.
        write_program(sets, args[1], {args.begin() + 2, args.end()});
    } else if (args.size() == 2 && args[0] == "registry") {
        write_registry(sets, args[1]);
    } else {
        std::fprintf(stderr, "usage: cnvrt_make_tables set NAME DIR | program FILE NAME... | "
                             "registry FILE\n");
        return 2;
    }
    return 0;
}
