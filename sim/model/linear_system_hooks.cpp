/*
 * Keeps a copy of the callback table and evaluates blocks through it, giving 0 when unset.
 */
#include "sim/model/linear_system_hooks.h"

static LinearSystemHooks hooks;

void setLinearSystemHooks(const LinearSystemHooks& h) {
    hooks = h;
}

const LinearSystemHooks& linearSystemHooks() {
    return hooks;
}

int linearSystemRowFunc(Node* node) {
    return hooks.evaluate ? hooks.evaluate(node) : 0;
}
