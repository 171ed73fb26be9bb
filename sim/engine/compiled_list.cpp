#include "sim/engine/compiled_list.h"

#include "sim/engine/arith_blocks.h"
#include "sim/engine/exec_order.h"
#include "sim/engine/source_blocks.h"
#include "sim/engine/state_blocks.h"
#include "sim/model/block_types.h"
#include "sim/model/lists.h"
#include "sim/model/node.h"
#include "sim/model/wart.h"

#include <vector>

unsigned compiledListGenerationWord;

namespace {

using Op = CompiledOp;
using Term = CompiledTerm;
using Step = CompiledStep;

struct Plan {
    List* list = nullptr;   // the list compiled, null when none is
    void** items = nullptr; // its storage and size when compiled
    unsigned count = 0;
    std::vector<Step> steps;
    std::vector<Term> terms;
};

Plan plan;
int walking; // evaluations in progress: the plan is only remade when none is
bool plainWalk;
CompiledWalk machineWalk;
unsigned machineGeneration;

bool doubleOutput(const Node* node) {
    return !node->sharedValue && node->value.type == T_DOUBLE && !isMatrixBlock(node);
}

// The bound double input n, or null when it is unbound or of another type.
const double* doubleInput(Node* node, unsigned n) {
    const Signal* s =
        n < node->inputSignals.curSize ? static_cast<Signal*>(node->inputSignals.items[n]) : nullptr;
    return s && s->type == T_DOUBLE ? &s->v.dbl : nullptr;
}

bool subtracts(const Node* node, unsigned n) {
    const Wart* wart = static_cast<Wart*>(node->inputs.items[n]);
    return wart && wart->labelLetter == '-';
}

// Evaluation functions with nothing to do during a walk.
bool doesNothing(const Node* node) {
    auto func = node->nodeGenInfo->func;
    return node->nodeType != BK_USER_FUNCTION && (func == integratorFunc || func == nullBlockFunc);
}

// The signed terms of a sum, or false (and no terms kept) when an input is
// not a bound double.
bool compileSum(Node* node, Step* step) {
    const unsigned connected = std::min(node->inputs.curSize, node->inputSignals.curSize);
    for (unsigned i = 0; i < connected; i++) {
        if (!node->inputSignals.items[i]) continue; // unconnected adds nothing
        const double* source = doubleInput(node, i);
        if (!source) {
            plan.terms.resize(step->firstTerm);
            return false;
        }
        plan.terms.push_back({source, subtracts(node, i)});
    }
    step->termCount = unsigned(plan.terms.size()) - step->firstTerm;
    return true;
}

// The step of one block: in place where it can be, else a call.
Step compileStep(Node* node, unsigned index) {
    Step step{Op::call, index, unsigned(plan.terms.size()), 0, node, &node->value.v.dbl};
    if (node->nodeType == BK_USER_FUNCTION || !doubleOutput(node)) return step;
    auto func = node->nodeGenInfo->func;
    const double* source = doubleInput(node, 0);
    if (func == gainBlockFunc && node->param && source) {
        plan.terms.push_back({source, false});
        step.op = Op::gain;
        step.termCount = 1;
    } else if (func == summingJunctionBlockFunc && compileSum(node, &step)) {
        step.op = Op::sum;
    } else if (func == constBlockFunc && node->param) {
        step.op = Op::constant;
    }
    return step;
}

void compile(List* list) {
    plan.steps.clear();
    plan.terms.clear();
    for (unsigned i = 0; i < list->curSize; i++) {
        Node* node = static_cast<Node*>(list->items[i]);
        if (!doesNothing(node)) plan.steps.push_back(compileStep(node, i));
    }
    plan.list = list;
    plan.items = list->items;
    plan.count = list->curSize;
    compiledListGenerationWord++;
}

bool current(const List* list) {
    return plan.list == list && plan.items == list->items && plan.count == list->curSize;
}

// The rest of a walk whose list was prepared again by the block at index
// from - 1: by the list as it is now, up to the size the walk began with.
void walkRest(List* list, unsigned from, unsigned count) {
    for (unsigned i = from; i < count && i < list->curSize; i++)
        evaluateNode(static_cast<Node*>(list->items[i]));
}

struct WalkScope {
    WalkScope() { ++walking; }
    ~WalkScope() { --walking; }
};

} // namespace

void evaluateCompiledList(List* list) {
    if (plainWalk) {
        executeNodeList(list);
        return;
    }
    if (!current(list)) {
        if (walking) {
            executeNodeList(list);
            return;
        }
        compile(list);
    }
    WalkScope scope;
    if (machineWalk && machineGeneration == compiledListGenerationWord) {
        machineWalk();
        return;
    }
    const Term* terms = plan.terms.data();
    const unsigned count = plan.count;
    for (const Step& s : plan.steps) {
        switch (s.op) {
        case Op::gain:
            *s.out = s.node->param[0] * *terms[s.firstTerm].source;
            break;
        case Op::sum: {
            double sum = 0;
            for (unsigned k = s.firstTerm; k < s.firstTerm + s.termCount; k++)
                sum += terms[k].negated ? -*terms[k].source : *terms[k].source;
            *s.out = sum;
            break;
        }
        case Op::constant:
            *s.out = s.node->param[0];
            break;
        case Op::call:
            evaluateNode(s.node);
            if (!current(list)) {
                walkRest(list, s.listIndex + 1, count);
                return;
            }
            break;
        }
    }
}

void discardCompiledList() {
    plan.list = nullptr;
    compiledListGenerationWord++;
}

void setPlainWalk(bool on) {
    plainWalk = on;
}

bool compiledPlanOf(List* list, CompiledPlan* out) {
    if (!current(list)) {
        if (walking) return false;
        compile(list);
    }
    *out = {list, plan.steps.data(), plan.steps.size(), plan.terms.data(), compiledListGenerationWord};
    return true;
}

void setCompiledWalk(CompiledWalk walk, unsigned forGeneration) {
    machineWalk = walk;
    machineGeneration = forGeneration;
}

void finishCompiledWalk(List* list, unsigned listIndex) {
    walkRest(list, listIndex + 1, plan.count);
}
