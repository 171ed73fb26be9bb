// Builds a diagram in the simulator's own model, block by block, for the
// lab's model generator: blocks of the block-type table placed on a grid,
// wired output to input, grouped into named compounds, and the exchange
// blocks of the library general, each inside a compound labelled DXin<n>
// or DXout<n> as the lab finds them.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

struct Node;
struct Wart;

namespace labmodel {

using Src = Wart*; // what feeds an input: an output, or a compound's pass-through

// One sheet of blocks: the top level or the inside of a compound.
class Sheet {
public:
    explicit Sheet(Node* compound = nullptr) : compound_(compound) {}

    Node* block(const char* type, int inputs = -1, int outputs = -1);
    static Src out(Node* node, int port = 1);
    static void feed(Src source, Node* node, int port);
    static void label(Node* node, const std::string& text);

    Src constant(double v);
    Src unary(const char* type, Src x);         // -X, 1/X, exp, ln, abs, ...
    Src binary(const char* type, Src a, Src b); // *, /, >, <, max, min, and, or, ...
    Src sum(std::initializer_list<Src> plus, std::initializer_list<Src> minus = {});
    Src product(std::initializer_list<Src> factors); // a chain of "*"
    Src gain(Src x, double k);
    Src power(Src x, double exponent);
    Src limit(Src x, double lower, double upper);
    Src merge(Src condition, Src whenTrue, Src whenFalse);
    Src ramp(); // the simulation time
    // A state between bounds, starting at initial; its derivative is fed to
    // input 1 once it is built (it usually depends on the state itself).
    Node* state(double initial, double lower, double upper);
    // A state that is held at 0 while reset is nonzero.
    Src resettable(Src derivative, Src reset);
    Src delayed(Src x);            // the value one step before
    Src hold(Src when, Src value); // value sampled while when is nonzero
    Src rising(Src condition);     // 1 in the step a condition becomes true
    Src series(Src a, Src b);      // a b / (a + b): two conductances in series
    // The same wire under a label (a gain of 1), so the lab can name it.
    Src named(Src x, const std::string& text);

    // Flows and states the physics compounds share.
    Src flow(Src conductance, Src from, Src to); // C (from - to)

    Node* compound() const { return compound_; }
    const std::vector<Node*>& members() const { return members_; }

private:
    void place(Node* node);
    Node* compound_;
    std::vector<Node*> members_;
    int slot_ = 0;
};

// A named compound on a sheet, with pass-through inputs and outputs.
class Compound {
public:
    Compound(Sheet& outer, const std::string& name, int inputs, int outputs);
    Src in(int port) const;       // inside: what the outside feeds to input port
    void ret(int port, Src src);  // inside: what the compound gives at output port
    Src out(int port) const;      // outside: the compound's output port
    void feed(int port, Src src); // outside: what feeds input port
    // Makes the members the compound's own; call once, after building inside.
    void close();
    Sheet inside;
    Node* node;
};

// The exchange blocks: input value slot of the lab, fed to a block labelled
// name that clamps it to lower..upper; and output value slot, fed by a
// block labelled name.
Src exchangeInput(Sheet& top, int slot, const std::string& name, double lower, double upper);
void exchangeOutput(Sheet& top, int slot, const std::string& name, Src value);

// A DDE block naming the topic the lab's run commands use ("ControlLink").
void controlLinkBlock(Sheet& top);

// A fresh, empty diagram with the lab models' run settings and a title.
void newModelDiagram(const char* title);
// Writes the diagram through the simulator's writer; false on failure.
bool saveModelDiagram(const std::string& path);

} // namespace labmodel
