/*
 * Turns calls such as gain or sum into nodes of the model and returns the output wart of the last
 * one, so that physics can be written as nested expressions. A Sheet only collects its nodes and
 * gives them grid places; a Compound pairs a node on an outer sheet with a Sheet of its own, and
 * close hands the collected nodes to it. Start with newModelDiagram, which clears the diagram, and
 * save once every compound is closed.
 */
#include "sim/shell/main/labmodels/diagram_builder.h"

#include <cstdio>
#include <cstring>

#include "sim/engine/settings_reset.h"
#include "sim/engine/signals.h"
#include "sim/model/aux_records.h"
#include "sim/model/block_types.h"
#include "sim/model/cloning.h"
#include "sim/model/compounds.h"
#include "sim/model/diagram_file.h"
#include "sim/model/diagram_state.h"
#include "sim/model/names.h"
#include "sim/model/node.h"
#include "sim/model/sim_settings.h"
#include "sim/model/user_blocks.h"
#include "sim/model/wart.h"
#include "sim/shell/main/labmodels/model_constants.h"

namespace labmodel {

namespace {

constexpr int COLUMNS = 12; // blocks per row of a sheet
constexpr int CELL_X = 70, CELL_Y = 60;

// Ports count from 1, so port 1 is items[0]. The port must exist on the node, as the index is not
// checked.
Wart* inputWart(Node* node, int port) {
    return static_cast<Wart*>(node->inputs.items[port - 1]);
}

Wart* outputWart(Node* node, int port) {
    return static_cast<Wart*>(node->outputs.items[port - 1]);
}

void setBothParams(Node* node, int n, double v) {
    setParam(node, n, v);
    setAuxParam(node, n, v);
}

// A user-function block of a library of ours, its slot its one parameter.
Node* userBlock(Sheet& sheet, const char* text, int inputs, int outputs, double parameter) {
    Node* node = sheet.block("userFunction", inputs, outputs);
    setNodeName(node, text);
    allocDllParams(node);
    // Without a parameter block after the allocation, the node is still returned but carries no
    // slot number.
    if (node->param) node->param[0] = parameter;
    return node;
}

} // namespace

void Sheet::place(Node* node) {
    // Slots fill row by row: slot 13 is column 1 of row 1, so x is 20 + 70 = 90 and y is 20 + 60 =
    // 80.
    int x = 20 + (slot_ % COLUMNS) * CELL_X;
    int y = 20 + (slot_ / COLUMNS) * CELL_Y;
    slot_++;
    setNodeRect(node, x, y, 0, 0, false);
    members_.push_back(node);
}

Node* Sheet::block(const char* type, int inputs, int outputs) {
    // The compound row is a variable of its own, not fetched by type name like the others.
    NodeGenInfo* row =
        std::strcmp(type, "Compound") == 0 ? &compoundNodeGenInfo : getNodeGenInfoFromName(type);
    Node* node = makeNode(row, 0, 0, inputs, outputs);
    place(node);
    return node;
}

Src Sheet::out(Node* node, int port) {
    return outputWart(node, port);
}

void Sheet::feed(Src source, Node* node, int port) {
    linkWarts(source, inputWart(node, port));
}

void Sheet::label(Node* node, const std::string& text) {
    setNodeName(node, text.c_str());
}

Src Sheet::constant(double v) {
    Node* node = block("const");
    setBothParams(node, 1, v);
    return out(node);
}

Src Sheet::unary(const char* type, Src x) {
    Node* node = block(type);
    feed(x, node, 1);
    return out(node);
}

Src Sheet::binary(const char* type, Src a, Src b) {
    Node* node = block(type);
    feed(a, node, 1);
    feed(b, node, 2);
    return out(node);
}

Src Sheet::sum(std::initializer_list<Src> plus, std::initializer_list<Src> minus) {
    int n = int(plus.size() + minus.size());
    // The junction gets at least two ports, so a sum of one term leaves port 2 unwired.
    Node* node = block("summingJunction", n < 2 ? 2 : n, 1);
    int port = 1;
    for (Src s : plus)
        feed(s, node, port++);
    for (Src s : minus) {
        // The sign belongs to the input port: sum({a, b}, {c}) wires ports 1 to 3 and marks port 3
        // with a minus.
        inputWart(node, port)->labelLetter = '-';
        feed(s, node, port++);
    }
    return out(node);
}

Src Sheet::product(std::initializer_list<Src> factors) {
    // One factor comes back as it is, without a block; three give (a * b) * c in two blocks; an
    // empty list gives null.
    Src result = nullptr;
    for (Src f : factors)
        result = result ? binary("*", result, f) : f;
    return result;
}

Src Sheet::gain(Src x, double k) {
    Node* node = block("gain");
    setBothParams(node, 1, k);
    feed(x, node, 1);
    return out(node);
}

Src Sheet::power(Src x, double exponent) {
    Node* node = block("pow");
    setBothParams(node, 1, exponent);
    feed(x, node, 1);
    return out(node);
}

Src Sheet::limit(Src x, double lower, double upper) {
    Node* node = block("limit");
    setBothParams(node, 1, lower);
    setBothParams(node, 2, upper);
    feed(x, node, 1);
    return out(node);
}

Src Sheet::merge(Src condition, Src whenTrue, Src whenFalse) {
    Node* node = block("merge");
    feed(condition, node, 1);
    feed(whenTrue, node, 2);
    feed(whenFalse, node, 3);
    return out(node);
}

Src Sheet::ramp() {
    Node* node = block("ramp");
    setBothParams(node, 1, 0.0);
    setBothParams(node, 2, 1.0);
    return out(node);
}

Node* Sheet::state(double initial, double lower, double upper) {
    Node* node = block("limitedIntegrator");
    setBothParams(node, 1, initial);
    // The bounds are inputs here, upper before lower, the reverse of the parameter order in limit.
    // Input 1 stays open for the caller's derivative.
    feed(constant(upper), node, 2);
    feed(constant(lower), node, 3);
    return node;
}

Src Sheet::resettable(Src derivative, Src reset) {
    Node* node = block("resetIntegrator");
    setBothParams(node, 1, 0.0);
    feed(derivative, node, 1);
    feed(reset, node, 2);
    feed(constant(0.0), node, 3);
    return out(node);
}

Src Sheet::delayed(Src x) {
    Node* node = block("unitDelay");
    feed(constant(1.0), node, 1);
    feed(x, node, 2);
    return out(node);
}

Src Sheet::hold(Src when, Src value) {
    Node* node = block("sampleHold");
    feed(when, node, 1);
    feed(value, node, 2);
    return out(node);
}

Src Sheet::rising(Src condition) {
    // For a condition of 0 or 1: going 0 to 1 compares 1 > 0 and gives 1; the next step compares 1
    // > 1 and gives 0.
    return binary(">", condition, delayed(condition));
}

Src Sheet::series(Src a, Src b) {
    // The tiny term keeps the division defined when both conductances are 0, giving 0 / 1e-30 = 0.
    // With 100 and 500 the result is 50000 / 600, about 83.3.
    Src denominator = sum({a, b, constant(1e-30)});
    return binary("/", binary("*", a, b), denominator);
}

Src Sheet::named(Src x, const std::string& text) {
    Node* node = block("gain");
    setBothParams(node, 1, 1.0);
    feed(x, node, 1);
    label(node, text);
    return out(node);
}

Src Sheet::flow(Src conductance, Src from, Src to) {
    // Positive when from is the higher pressure: 50 * (760 - 750) = 500. Callers add the same wire
    // to one volume's balance and subtract it from the other's, so gas is conserved.
    return binary("*", conductance, sum({from}, {to}));
}

Compound::Compound(Sheet& outer, const std::string& name, int inputs, int outputs)
    : node(outer.block("Compound", inputs, outputs)) {
    Sheet::label(node, name);
    // inside is declared before node and so is constructed first, with no compound; it gets its
    // real one here, once node exists.
    inside = Sheet(node);
}

// The same wart is fed from outside by feed and read as a source by the blocks inside; ret and out
// share an output wart in the same way.
Src Compound::in(int port) const {
    return inputWart(node, port);
}

void Compound::ret(int port, Src src) {
    linkWarts(src, outputWart(node, port));
}

Src Compound::out(int port) const {
    return outputWart(node, port);
}

void Compound::feed(int port, Src src) {
    linkWarts(src, inputWart(node, port));
}

void Compound::close() {
    // The group is shared state, not an argument, so it is emptied before this compound's members
    // are added. A block built inside after close would get neither parent nor group.
    resetCompoundGroup();
    for (Node* member : inside.members()) {
        setParent(member, node);
        addToCompoundGroup(member);
    }
    setCompoundGroup(node);
    node->hasMembers = 1;
}

Src exchangeInput(Sheet& top, int slot, const std::string& name, double lower, double upper) {
    Compound exchange(top, "DXin" + std::to_string(slot), 0, 1);
    Node* dx = userBlock(exchange.inside, "general.DXin", 0, 1, slot);
    exchange.ret(1, Sheet::out(dx));
    exchange.close();
    // The lab's value passes the clamp before any other block sees it: with bounds 0 and 2, a 5
    // arrives as 2.
    Node* clamp = top.block("limit");
    setBothParams(clamp, 1, lower);
    setBothParams(clamp, 2, upper);
    Sheet::feed(exchange.out(1), clamp, 1);
    Sheet::label(clamp, name);
    return Sheet::out(clamp);
}

void exchangeOutput(Sheet& top, int slot, const std::string& name, Src value) {
    Src shown = top.named(value, name);
    Compound exchange(top, "DXout" + std::to_string(slot), 1, 0);
    Node* dx = userBlock(exchange.inside, "general.DXout", 1, 0, slot);
    Sheet::feed(exchange.in(1), dx, 1);
    exchange.close();
    exchange.feed(1, shown);
}

void controlLinkBlock(Sheet& top) {
    // A sender that does not poke only serves: the simulator's server then
    // accepts the lab's conversations on the topic.
    Node* dde = top.block("DDEsend");
    auto* link = static_cast<DdeLink*>(dde->aux);
    std::snprintf(link->link, sizeof link->link, "Dravel|ControlLink");
}

void newModelDiagram(const char* title) {
    makeTopCompound();
    clearDiagram();
    // The reset must precede the assignments below, or it would overwrite them; fields not
    // assigned here keep its values.
    resetSimSettings();
    simSettings.rangeStart = 0;
    simSettings.rangeEnd = RANGE_END;
    simSettings.stepSize = simSettings.displayStep = STEP;
    simSettings.integrationMethod = INTEG_RK4;
    simSettings.realTime = 1;
    simSettings.autoRestart = 0;
    simSettings.retainState = 0;
    simSettings.checkConnections = 0;
    simSettings.notifySimEnd = 0;
    simSettings.randomSeed = 0;
    std::snprintf(simSettings.title, sizeof simSettings.title, "%s", title);
}

bool saveModelDiagram(const std::string& path) {
    return saveDiagramFile(path.c_str()) == 1;
}

} // namespace labmodel
