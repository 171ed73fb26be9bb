// The run's machine code. Rules:
//   1. A program is written from the compiled list's current plan and the
//      integrator list; it is valid while the plan's generation stands.
//      Each preparation and each run start discards the plan, so the
//      machine code installed for it goes out of use at once; a program
//      equal to one compiled before (the next run of the same diagram)
//      takes that one's code again without compiling.
//   2. Every operation a program does in place is the one the compiled list
//      or the method does, in the same order, so results are bit for bit
//      those of the interpreter; everything else is a call.
//   3. After each call the program checks that the plan and the list are
//      those it was written from; when not, the rest of the walk (and of
//      the step) is done as the interpreter does it after a preparation.
//   4. The generator is loaded, initialised and run on one worker thread;
//      the run thread only looks at an atomic word at a step boundary.
#include "sim/engine/machine_code.h"

#include "sim/engine/arith_blocks.h"
#include "sim/engine/compiled_list.h"
#include "sim/engine/exec_order.h"
#include "sim/engine/integrator_stages.h"
#include "sim/engine/integrators.h"
#include "sim/engine/machine_program.h"
#include "sim/engine/run_state.h"
#include "sim/engine/source_blocks.h"
#include "sim/engine/state_blocks.h"
#include "sim/model/aux_records.h"
#include "sim/model/lists.h"
#include "sim/model/node.h"
#include "sim/model/settings.h"
#include "sim/model/sim_settings.h"

#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// Steps a run takes on the compiled list before it asks for machine code,
// so that short runs never load the generator.
constexpr long STEPS_BEFORE_COMPILING = 2000;
// Lists longer than this stay on the compiled list: their code would take
// longer to make than most runs take.
constexpr size_t MAX_COMPILED_STEPS = 20000;
constexpr size_t CODE_CACHE_SIZE = 16;

EvaluationPath path = EvaluationPath::machineCode;
int runMethod;    // the method of the run, as its step routine was chosen
bool waitForCode; // every run takes the machine code from its first step
std::string libraryOverride;
bool refuseForTest;
long steps;

// ---- Writing programs ----

class Writer {
public:
    explicit Writer(mc::Function* f) : f_(f) {}

    uint32_t load(const void* address) { return emit({.op = mc::Op::load, .address = address}); }
    void store(const void* address, uint32_t r) { put({.op = mc::Op::store, .a = r, .address = address}); }
    uint32_t param(Node* node, uint32_t index) {
        return emit({.op = mc::Op::param, .b = index, .address = &node->param});
    }
    uint32_t constant(double v) { return emit({.op = mc::Op::constant, .value = v}); }
    uint32_t add(uint32_t x, uint32_t y) { return emit({.op = mc::Op::add, .b = x, .c = y}); }
    uint32_t sub(uint32_t x, uint32_t y) { return emit({.op = mc::Op::sub, .b = x, .c = y}); }
    uint32_t mul(uint32_t x, uint32_t y) { return emit({.op = mc::Op::mul, .b = x, .c = y}); }
    uint32_t div(uint32_t x, uint32_t y) { return emit({.op = mc::Op::div, .b = x, .c = y}); }
    uint32_t neg(uint32_t x) { return emit({.op = mc::Op::neg, .b = x}); }
    uint32_t selectGE(uint32_t test, uint32_t yes, uint32_t no) {
        return emit({.op = mc::Op::selectGE, .b = test, .c = yes, .d = no});
    }
    void storeByte(const void* address, uint8_t v) {
        put({.op = mc::Op::storeByte, .b = v, .address = address});
    }
    void call(void (*fn)(void*), void* arg) {
        put({.op = mc::Op::call, .address = arg, .function = reinterpret_cast<const void*>(fn)});
    }
    void guard(const void* address, uint8_t width, void (*finish)(uint32_t, uint32_t), uint32_t phase,
               uint32_t index) {
        put({.op = mc::Op::guard,
             .width = width,
             .a = phase,
             .b = index,
             .address = address,
             .function = reinterpret_cast<const void*>(finish)});
    }
    void callIfByte(const void* address, void (*fn)()) {
        put({.op = mc::Op::callIfByte, .address = address, .function = reinterpret_cast<const void*>(fn)});
    }
    void declineIfByte(const void* address) { put({.op = mc::Op::declineIfByte, .address = address}); }

private:
    uint32_t emit(mc::Instr in) {
        in.a = f_->registers++;
        f_->code.push_back(in);
        return in.a;
    }
    void put(const mc::Instr& in) { f_->code.push_back(in); }

    mc::Function* f_;
};

void callEvaluation(void* node) {
    evaluateNode(static_cast<Node*>(node));
}

void deriveOne(void* node) {
    setIntegratorDerivative(static_cast<Node*>(node));
}

void finishWalk(uint32_t, uint32_t index) {
    finishCompiledWalk(&executionList, index);
}

double stepStartTime, stepSize; // of the machine step being taken

void finishStep(uint32_t phase, uint32_t index) {
    finishCompiledWalk(&executionList, index);
    if (runState.unitDelayLatch) latchUnitDelays();
    finishFixedStep(int(phase), stepStartTime, stepSize);
}

bool doubleOutput(const Node* node) {
    return !node->sharedValue && node->value.type == T_DOUBLE && !isMatrixBlock(node);
}

bool inlineStepSource(const Node* node) {
    return node->nodeType != BK_USER_FUNCTION && node->nodeGenInfo->func == stepBlockFunc && node->param &&
           doubleOutput(node);
}

// One walk of the plan. finish is called with (phase, list index) when a
// call prepared the run again. True when the walk calls anything.
bool writeWalk(Writer& w, const CompiledPlan& plan, void (*finish)(uint32_t, uint32_t), uint32_t phase) {
    bool calls = false;
    for (size_t i = 0; i < plan.stepCount; i++) {
        const CompiledStep& s = plan.steps[i];
        const CompiledTerm* terms = plan.terms + s.firstTerm;
        switch (s.op) {
        case CompiledOp::gain:
            w.store(s.out, w.mul(w.param(s.node, 0), w.load(terms[0].source)));
            break;
        case CompiledOp::sum: {
            uint32_t sum = w.constant(0.0);
            for (unsigned k = 0; k < s.termCount; k++) {
                uint32_t v = w.load(terms[k].source);
                sum = w.add(sum, terms[k].negated ? w.neg(v) : v);
            }
            w.store(s.out, sum);
            break;
        }
        case CompiledOp::constant:
            w.store(s.out, w.param(s.node, 0));
            break;
        case CompiledOp::call:
            if (inlineStepSource(s.node)) {
                uint32_t since = w.sub(w.load(&simSettings.currentTime), w.load(&simSettings.rangeStart));
                uint32_t edge = w.sub(since, w.mul(w.constant(0.999999999), w.param(s.node, 0)));
                w.store(&s.node->value.v.dbl, w.selectGE(edge, w.param(s.node, 1), w.constant(0.0)));
                break;
            }
            calls = true;
            w.call(callEvaluation, s.node);
            w.guard(compiledListGeneration(), 4, finish, phase, s.listIndex);
            w.guard(&plan.list->items, 8, finish, phase, s.listIndex);
            w.guard(&plan.list->curSize, 4, finish, phase, s.listIndex);
            break;
        }
    }
    return calls;
}

Node* integratorAt(unsigned i) {
    return static_cast<Node*>(integratorList.items[i]);
}

// The integrators a step program can move: plain ones only.
bool integratorsCompile() {
    if (!integratorList.curSize || hasLimitedIntegrators()) return false;
    for (unsigned i = 0; i < integratorList.curSize; i++) {
        Node* node = integratorAt(i);
        if (node->nodeType != BK_INTEGRATOR || !node->aux || node->sharedValue) return false;
    }
    return true;
}

void writeDerivatives(Writer& w) {
    for (unsigned i = 0; i < integratorList.curSize; i++) {
        Node* node = integratorAt(i);
        const Signal* s = blockInput(node, 1);
        if (s && s->type == T_DOUBLE)
            w.store(&node->derivative, w.load(&s->v.dbl));
        else
            w.call(deriveOne, node);
    }
}

template <class F> void forEachIntegrator(F f) {
    for (unsigned i = 0; i < integratorList.curSize; i++) {
        Node* node = integratorAt(i);
        f(node, static_cast<IntegratorAux*>(node->aux), &node->value.v.dbl);
    }
}

// One walk inside a step, with the unit delays' latch after it.
void writeStageWalk(Writer& w, const CompiledPlan& plan, uint32_t phase) {
    writeWalk(w, plan, finishStep, phase);
    // Only a unit delay sets the latch: without one it stays clear.
    if (unitDelayList.curSize) w.callIfByte(&runState.unitDelayLatch, latchUnitDelays);
    writeDerivatives(w);
}

// The run loop's derivatives and the method's routine, as integrators.cpp
// and integrator_stages.h do them.
bool writeStep(mc::Function* f, const CompiledPlan& plan, int method) {
    Writer w(f);
    double* const t = &simSettings.currentTime;
    double* const hAt = &simSettings.stepSize;
    uint8_t* const stage = &runState.integrationStage;
    switch (method) {
    case INTEG_EULER:
        writeDerivatives(w);
        forEachIntegrator([&](Node* node, IntegratorAux*, double* out) {
            w.store(out, w.add(w.load(out), w.mul(w.load(hAt), w.load(&node->derivative))));
        });
        return true;
    case INTEG_TRAPEZOIDAL: {
        w.declineIfByte(&simSettings.firstPass);
        uint32_t t0 = w.load(t);
        writeDerivatives(w);
        uint32_t half = w.constant(0.5);
        forEachIntegrator([&](Node* node, IntegratorAux* r, double* out) {
            uint32_t slope = w.add(w.load(&r->k[0]), w.load(&node->derivative));
            w.store(out, w.add(w.load(&r->x0), w.mul(w.mul(slope, w.load(hAt)), half)));
        });
        w.store(t, w.add(t0, w.load(hAt)));
        writeStageWalk(w, plan, 1);
        forEachIntegrator([&](Node* node, IntegratorAux* r, double* out) {
            uint32_t d = w.load(&node->derivative);
            uint32_t x = w.add(w.load(&r->x0), w.mul(w.mul(w.add(d, w.load(&r->k[0])), w.load(hAt)), half));
            w.store(out, x);
            w.store(&r->x0, x);
            w.store(&r->k[0], d);
        });
        w.store(t, t0);
        return true;
    }
    case INTEG_RK2: {
        // h / 2 as h * 0.5: the same double for every h, without a division.
        uint32_t t0 = w.load(t), h = w.load(hAt), two = w.constant(2.0);
        w.store(hAt, w.mul(h, w.constant(0.5)));
        writeDerivatives(w);
        forEachIntegrator([&](Node* node, IntegratorAux* r, double* out) {
            w.store(out, w.add(w.load(&r->x0), w.mul(w.load(hAt), w.load(&node->derivative))));
        });
        w.store(t, w.add(t0, w.load(hAt)));
        w.storeByte(stage, 1);
        writeStageWalk(w, plan, 1);
        forEachIntegrator([&](Node* node, IntegratorAux* r, double* out) {
            uint32_t x = w.add(w.load(&r->x0), w.mul(w.mul(two, w.load(hAt)), w.load(&node->derivative)));
            w.store(out, x);
            w.store(&r->x0, x);
        });
        w.store(t, t0);
        w.store(hAt, h);
        w.storeByte(stage, 0);
        return true;
    }
    case INTEG_RK4: {
        uint32_t t0 = w.load(t), h = w.load(hAt), two = w.constant(2.0);
        uint32_t q = w.mul(h, w.constant(0.5));
        w.store(hAt, q);
        w.storeByte(stage, 0);
        writeDerivatives(w);
        forEachIntegrator([&](Node* node, IntegratorAux* r, double* out) {
            uint32_t k = w.mul(w.load(hAt), w.load(&node->derivative));
            w.store(&r->k[0], k);
            w.store(out, w.add(w.load(&r->x0), k));
        });
        for (uint32_t s = 1; s <= 3; s++) {
            if (s != 2) w.store(t, w.add(w.load(t), q));
            w.storeByte(stage, uint8_t(s));
            writeStageWalk(w, plan, s);
            forEachIntegrator([&](Node* node, IntegratorAux* r, double* out) {
                uint32_t hh = w.load(hAt), dx = w.load(&node->derivative);
                if (s == 1) {
                    w.store(&r->k[1], w.mul(w.mul(two, hh), dx));
                    w.store(out, w.add(w.load(&r->x0), w.mul(hh, dx)));
                } else if (s == 2) {
                    uint32_t k = w.mul(w.mul(two, hh), dx);
                    w.store(&r->k[2], k);
                    w.store(out, w.add(w.load(&r->x0), k));
                } else {
                    w.store(&r->k[3], w.mul(hh, dx));
                    uint32_t sum = w.add(w.add(w.add(w.load(&r->k[0]), w.load(&r->k[1])), w.load(&r->k[2])),
                                         w.load(&r->k[3]));
                    uint32_t x = w.add(w.load(&r->x0), w.div(sum, w.constant(3.0)));
                    w.store(out, x);
                    w.store(&r->x0, x);
                }
            });
        }
        w.store(t, t0);
        w.store(hAt, h);
        w.storeByte(stage, 0);
        return true;
    }
    default:
        return false;
    }
}

// The walk program, and the step program when the method and the
// integrators allow one; false when there is nothing worth compiling.
bool writeProgram(mc::Program* program, bool* hasStep) {
    CompiledPlan plan;
    if (!compiledPlanOf(&executionList, &plan) || plan.stepCount > MAX_COMPILED_STEPS) return false;
    program->functions.resize(1);
    Writer walk(&program->functions[0]);
    writeWalk(walk, plan, finishWalk, 0);
    *hasStep = integratorsCompile();
    if (*hasStep) {
        program->functions.resize(2);
        *hasStep = writeStep(&program->functions[1], plan, runMethod);
        if (!*hasStep) program->functions.resize(1);
    }
    bool inPlace = *hasStep;
    for (const mc::Instr& in : program->functions[0].code)
        inPlace = inPlace || in.op != mc::Op::call;
    program->refuse = refuseForTest;
    return inPlace && !program->functions[0].code.empty();
}

// ---- The generator and its worker ----

struct Code {
    mc::Program program;
    std::vector<mc::Entry> entries; // empty when the generator refused the program
    void* handle = nullptr;
};

struct Job {
    mc::Program program;
    unsigned generation;
    std::atomic<bool> done{false};
    std::vector<mc::Entry> entries;
    void* handle = nullptr;
    std::string failure;   // why the program was refused
    bool unusable = false; // the generator could not be loaded or initialised
};

const mc::Generator* generator;
std::string unusableReason; // set once the generator is found unusable
bool unusableReported;

std::mutex lock;
std::condition_variable wake, idle;
std::shared_ptr<Job> queued;
bool busy, stopping, workerStarted;
std::vector<Code> cache;

std::shared_ptr<Job> pending; // the job of the current generation, run thread only
struct Installed {
    mc::Entry walk = nullptr, step = nullptr;
    unsigned generation = 0;
    bool active = false;
} installed;
unsigned askedGeneration = ~0u; // the generation a program was last written for
long boundaries;                // step boundaries of the current run

std::string oneLine(std::string text) {
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

std::string libraryPath() {
    if (!libraryOverride.empty()) return libraryOverride;
    Dl_info info;
    if (!dladdr(reinterpret_cast<void*>(&libraryPath), &info) || !info.dli_fname)
        return mc::GENERATOR_LIBRARY;
    std::string self = info.dli_fname;
    std::string dir = self.substr(0, self.rfind('/') + 1);
    std::string beside = dir + mc::GENERATOR_LIBRARY;
    if (access(beside.c_str(), R_OK) == 0) return beside;
    // Tests and benchmarks sit in folders beside the programs' own.
    return dir + "../bin/" + mc::GENERATOR_LIBRARY;
}

// Waits for the job in hand and takes no more: before the process's
// destructors (LLVM's among them) run.
void stopWorker() {
    std::unique_lock<std::mutex> hold(lock);
    if (!workerStarted) return;
    stopping = true;
    wake.notify_all();
    idle.wait(hold, [] { return !busy; });
}

// On the worker: the generator, loaded and initialised at its first job.
const char* loadGenerator(const std::string& file) {
    void* module = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        static std::string why;
        why = dlerror();
        return why.c_str();
    }
    // Registered after the library's own destructors, so it runs before them.
    std::atexit(stopWorker);
    auto* found = static_cast<const mc::Generator*>(dlsym(module, mc::GENERATOR_SYMBOL));
    if (!found) return "the library has no generator";
    if (const char* why = found->initialise()) return why;
    generator = found;
    return nullptr;
}

void work(Job& job, const std::string& file) {
    if (!generator) {
        if (const char* why = loadGenerator(file)) {
            job.unusable = true;
            job.failure = why;
            return;
        }
    }
    job.entries.assign(job.program.functions.size(), nullptr);
    if (const char* why = generator->compile(&job.program, job.entries.data(), &job.handle)) {
        job.failure = why;
        job.entries.clear();
    }
}

void workerLoop() {
    for (;;) {
        std::shared_ptr<Job> job;
        std::string file;
        {
            std::unique_lock<std::mutex> hold(lock);
            wake.wait(hold, [] { return stopping || queued; });
            if (stopping) {
                busy = false;
                idle.notify_all();
                return;
            }
            job = std::move(queued);
            queued.reset();
            busy = true;
            file = libraryPath();
        }
        work(*job, file);
        {
            std::lock_guard<std::mutex> hold(lock);
            busy = false;
            job->done.store(true, std::memory_order_release);
        }
        idle.notify_all();
    }
}

void submit(const std::shared_ptr<Job>& job) {
    std::lock_guard<std::mutex> hold(lock);
    if (!workerStarted) {
        workerStarted = true;
        std::atexit(stopWorker); // the worker is gone before the queue's locks
        std::thread(workerLoop).detach();
    }
    queued = job;
    wake.notify_all();
}

void waitFor(const Job& job) {
    std::unique_lock<std::mutex> hold(lock);
    idle.wait(hold, [&] { return job.done.load(std::memory_order_acquire); });
}

void uninstall() {
    installed = {};
    machineCodeInUse = {};
    setCompiledWalk(nullptr, 0);
}

void install(const Code& code, unsigned generation) {
    installed.walk = code.entries[0];
    installed.step = code.entries.size() > 1 ? code.entries[1] : nullptr;
    installed.generation = generation;
    installed.active = true;
    machineCodeInUse = {true, generation, installed.step};
    setCompiledWalk(installed.walk, generation);
}

void report(const std::string& line) {
    std::fprintf(stderr, "%s\n", oneLine(line).c_str());
}

// The job's outcome into the cache; installed when still current.
void take(Job& job) {
    if (job.unusable) {
        unusableReason = job.failure;
        if (!unusableReported) {
            unusableReported = true;
            report("Machine code is not available (" + job.failure + "); runs go on on the compiled list");
        }
        return;
    }
    if (!job.failure.empty())
        report("Machine code refused a run's program (" + job.failure +
               "); the run goes on on the compiled list");
    if (cache.size() >= CODE_CACHE_SIZE) {
        const Code& old = cache.front();
        if (old.handle && generator) generator->release(old.handle);
        cache.erase(cache.begin());
    }
    cache.push_back({std::move(job.program), std::move(job.entries), job.handle});
    const Code& code = cache.back();
    if (!code.entries.empty() && job.generation == *compiledListGeneration()) install(code, job.generation);
}

const Code* cached(const mc::Program& program) {
    for (const Code& c : cache)
        if (c.program == program && c.program.refuse == program.refuse) return &c;
    return nullptr;
}

void askForCode() {
    auto job = std::make_shared<Job>();
    bool hasStep = false;
    bool worth = writeProgram(&job->program, &hasStep);
    // The plan may have been made just now: the code stands for its generation.
    const unsigned generation = *compiledListGeneration();
    askedGeneration = generation;
    if (!worth) return;
    if (const Code* code = cached(job->program)) {
        if (!code->entries.empty()) install(*code, generation);
        return;
    }
    job->generation = generation;
    pending = job;
    submit(job);
    if (waitForCode) {
        waitFor(*job);
        pending.reset();
        take(*job);
    }
}

} // namespace

void chooseEvaluationPath() {
    uninstall();
    boundaries = 0;
    askedGeneration = ~0u;
    runMethod = simSettings.integrationMethod;
    path = EvaluationPath::machineCode;
    waitForCode = false;
    int32_t compile = 1;
    readSettingInt("compileRuns", &compile);
    if (!compile) path = EvaluationPath::compiledList;
    if (const char* chosen = std::getenv("DRAVEL_EVALUATION")) {
        if (!std::strcmp(chosen, "walk")) path = EvaluationPath::plainWalk;
        if (!std::strcmp(chosen, "list")) path = EvaluationPath::compiledList;
        if (!std::strcmp(chosen, "machine")) {
            path = EvaluationPath::machineCode;
            waitForCode = true;
        }
    }
    setPlainWalk(path == EvaluationPath::plainWalk);
}

EvaluationPath evaluationPath() {
    return path;
}

MachineCodeInUse machineCodeInUse;

void machineCodeBoundaryWork() {
    if (path != EvaluationPath::machineCode) {
        machineCodeInUse = {true, *compiledListGeneration(), nullptr};
        return;
    }
    const unsigned generation = *compiledListGeneration();
    if (installed.active && installed.generation == generation) return;
    if (installed.active) uninstall();
    if (pending) {
        if (!pending->done.load(std::memory_order_acquire)) return;
        std::shared_ptr<Job> job = std::move(pending);
        pending.reset();
        take(*job);
        if (installed.active) return;
    }
    if (!unusableReason.empty() || (generation == askedGeneration && !pending)) {
        // Nothing will come for this plan: the boundaries look no further.
        machineCodeInUse = {true, generation, nullptr};
        return;
    }
    if (generation == askedGeneration) return;
    if (!waitForCode && ++boundaries < STEPS_BEFORE_COMPILING) return;
    // A run with fewer steps left than it took before asking would end before
    // its code came, and the program's exit would then wait for the compile.
    if (!waitForCode &&
        simSettings.rangeEnd - simSettings.currentTime < STEPS_BEFORE_COMPILING * simSettings.stepSize)
        return;
    askForCode();
}

bool machineCodeStepWork() {
    stepStartTime = simSettings.currentTime;
    stepSize = simSettings.stepSize;
    if (machineCodeInUse.step() == 2) return false;
    steps++;
    return true;
}

long machineCodeSteps() {
    return steps;
}

void setMachineCodeLibraryForTest(const std::string& file) {
    libraryOverride = file;
}

void refuseMachineCodeForTest(bool refuse) {
    refuseForTest = refuse;
}

void resetMachineCodeForTest() {
    if (pending) {
        waitFor(*pending);
        pending.reset();
    }
    uninstall();
    std::lock_guard<std::mutex> hold(lock);
    for (const Code& c : cache)
        if (c.handle && generator) generator->release(c.handle);
    cache.clear();
    generator = nullptr; // loaded again, from the library then named, at the next job
    unusableReason.clear();
    unusableReported = false;
}
