// The code generator of the run's machine code: each program function
// becomes one LLVM function, compiled in this process by ORC's LLJIT.
// Addresses are constants; the doubles a function reads and writes live in
// SSA values between its calls (the register cache below), so the states
// and block values of one step stay in machine registers. No fast-maths
// flag is ever set and operations are never fused, so every result is the
// one the evaluation functions compute.
#include "sim/engine/machine_program.h"

#include <llvm/ExecutionEngine/Orc/CompileUtils.h>
#include <llvm/ExecutionEngine/Orc/JITTargetMachineBuilder.h>
#include <llvm/ExecutionEngine/Orc/LLJIT.h>
#include <llvm/IR/IRBuilder.h>
#include <llvm/IR/LLVMContext.h>
#include <llvm/IR/MDBuilder.h>
#include <llvm/IR/Module.h>
#include <llvm/IR/Verifier.h>
#include <llvm/Support/TargetSelect.h>
#include <llvm/Support/raw_ostream.h>
#include <llvm/Target/TargetMachine.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace {

using namespace llvm;

std::unique_ptr<orc::LLJIT> jit;
std::string failure;      // why initialise failed, or the last refusal
std::string sessionError; // what the JIT's session reported while linking
unsigned programs;        // names the functions of each program apart

// Programs up to OPTIMISED_INSTRUCTIONS are compiled with the optimising
// code generator; larger ones, whose optimised code would take seconds to
// make, with the quick one (values through memory, still no interpreter).
constexpr size_t OPTIMISED_INSTRUCTIONS = 4000;

class SizedCompiler : public orc::IRCompileLayer::IRCompiler {
public:
    SizedCompiler(std::unique_ptr<TargetMachine> optimising, std::unique_ptr<TargetMachine> quick)
        : IRCompiler(orc::irManglingOptionsFromTargetOptions(optimising->Options)),
          optimising_(std::move(optimising)), quick_(std::move(quick)) {}

    Expected<std::unique_ptr<MemoryBuffer>> operator()(Module& module) override {
        size_t size = 0;
        for (const Function& f : module)
            size += f.getInstructionCount();
        TargetMachine& machine = size <= OPTIMISED_INSTRUCTIONS ? *optimising_ : *quick_;
        return orc::SimpleCompiler(machine)(module);
    }

private:
    std::unique_ptr<TargetMachine> optimising_, quick_;
};

const char* initialiseJit() {
    static std::once_flag once;
    std::call_once(once, [] {
        InitializeNativeTarget();
        InitializeNativeTargetAsmPrinter();
        auto machine = orc::JITTargetMachineBuilder::detectHost();
        if (!machine) {
            failure = toString(machine.takeError());
            return;
        }
        machine->getOptions().AllowFPOpFusion = FPOpFusion::Strict;
        machine->setCodeGenOptLevel(CodeGenOpt::Default);
        auto made =
            orc::LLJITBuilder()
                .setJITTargetMachineBuilder(std::move(*machine))
                .setCompileFunctionCreator([](orc::JITTargetMachineBuilder builder)
                                               -> Expected<std::unique_ptr<orc::IRCompileLayer::IRCompiler>> {
                    auto optimising = builder.createTargetMachine();
                    if (!optimising) return optimising.takeError();
                    builder.setCodeGenOptLevel(CodeGenOpt::None);
                    auto quick = builder.createTargetMachine();
                    if (!quick) return quick.takeError();
                    return std::make_unique<SizedCompiler>(std::move(*optimising), std::move(*quick));
                })
                .create();
        if (!made) {
            failure = toString(made.takeError());
            return;
        }
        jit = std::move(*made);
        // Linking errors say what is missing; they go into the refusal.
        jit->getExecutionSession().setErrorReporter([](Error e) { sessionError = toString(std::move(e)); });
    });
    return jit ? nullptr : failure.c_str();
}

constexpr size_t BLOCK_INSTRUCTIONS = 400;

// One function's translation.
class Translation {
public:
    Translation(LLVMContext& context, Function* function)
        : context_(context), function_(function), b_(context) {
        b_.SetInsertPoint(BasicBlock::Create(context_, "entry", function_));
    }

    void translate(const mc::Function& source) {
        registers_.assign(source.registers, nullptr);
        // The guarded words as they were at entry.
        for (const mc::Instr& in : source.code)
            if (in.op == mc::Op::guard && !snapshots_.count(in.address))
                snapshots_[in.address] =
                    b_.CreateLoad(wordType(in.width), pointer(in.address, wordType(in.width)));
        // The code generator works one basic block at a time, and its cost
        // grows faster than the block (every pair of memory operations is
        // looked at): a long list is cut into blocks, the values written so
        // far stored at each cut.
        size_t sinceCut = 0;
        for (const mc::Instr& in : source.code) {
            step(in);
            if (++sinceCut < BLOCK_INSTRUCTIONS) continue;
            sinceCut = 0;
            flush();
            auto* next = BasicBlock::Create(context_, "on", function_);
            b_.CreateBr(next);
            b_.SetInsertPoint(next);
        }
        flush();
        b_.CreateRet(b_.getInt32(0));
    }

private:
    Type* doubleType() { return b_.getDoubleTy(); }
    Type* wordType(unsigned width) { return width == 8 ? b_.getInt64Ty() : b_.getInt32Ty(); }

    Value* pointer(const void* address, Type* to) {
        return ConstantExpr::getIntToPtr(b_.getInt64(reinterpret_cast<uint64_t>(address)),
                                         to->getPointerTo());
    }

    Value* reg(uint32_t n) { return registers_.at(n); }

    Value* load(const void* address) {
        auto it = cache_.find(address);
        if (it != cache_.end()) return it->second.value;
        Value* v = b_.CreateLoad(doubleType(), pointer(address, doubleType()));
        cache_[address] = {v, false};
        return v;
    }

    void store(const void* address, Value* v) { cache_[address] = {v, true}; }

    // Memory as the program has written it so far.
    void flush() {
        for (auto& [address, entry] : cache_)
            if (entry.dirty) {
                b_.CreateStore(entry.value, pointer(address, doubleType()));
                entry.dirty = false;
            }
    }

    void callFunction(const void* function, FunctionType* type, ArrayRef<Value*> args) {
        b_.CreateCall(type, pointer(function, type), args);
    }

    void step(const mc::Instr& in) {
        switch (in.op) {
        case mc::Op::load:
            registers_.at(in.a) = load(in.address);
            break;
        case mc::Op::store:
            store(in.address, reg(in.a));
            break;
        case mc::Op::param: {
            Value* array = b_.CreateLoad(doubleType()->getPointerTo(),
                                         pointer(in.address, doubleType()->getPointerTo()));
            Value* at = b_.CreateConstGEP1_64(doubleType(), array, in.b);
            registers_.at(in.a) = b_.CreateLoad(doubleType(), at);
            break;
        }
        case mc::Op::constant:
            registers_.at(in.a) = ConstantFP::get(doubleType(), in.value);
            break;
        case mc::Op::add:
            registers_.at(in.a) = b_.CreateFAdd(reg(in.b), reg(in.c));
            break;
        case mc::Op::sub:
            registers_.at(in.a) = b_.CreateFSub(reg(in.b), reg(in.c));
            break;
        case mc::Op::mul:
            registers_.at(in.a) = b_.CreateFMul(reg(in.b), reg(in.c));
            break;
        case mc::Op::div:
            registers_.at(in.a) = b_.CreateFDiv(reg(in.b), reg(in.c));
            break;
        case mc::Op::neg:
            registers_.at(in.a) = b_.CreateFNeg(reg(in.b));
            break;
        case mc::Op::selectGE: {
            Value* holds = b_.CreateFCmpOGE(reg(in.b), ConstantFP::get(doubleType(), 0.0));
            registers_.at(in.a) = b_.CreateSelect(holds, reg(in.c), reg(in.d));
            break;
        }
        case mc::Op::storeByte:
            b_.CreateStore(b_.getInt8(uint8_t(in.b)), pointer(in.address, b_.getInt8Ty()));
            break;
        case mc::Op::call: {
            flush();
            auto* type = FunctionType::get(b_.getVoidTy(), {b_.getInt8PtrTy()}, false);
            callFunction(in.function, type, {pointer(in.address, b_.getInt8Ty())});
            cache_.clear();
            break;
        }
        case mc::Op::guard: {
            Value* now = b_.CreateLoad(wordType(in.width), pointer(in.address, wordType(in.width)));
            Value* changed = b_.CreateICmpNE(now, snapshots_.at(in.address));
            auto* finish = BasicBlock::Create(context_, "finish", function_);
            auto* go = BasicBlock::Create(context_, "go", function_);
            flush();
            b_.CreateCondBr(changed, finish, go, MDBuilder(context_).createBranchWeights(1, 1000));
            b_.SetInsertPoint(finish);
            auto* type = FunctionType::get(b_.getVoidTy(), {b_.getInt32Ty(), b_.getInt32Ty()}, false);
            callFunction(in.function, type, {b_.getInt32(in.a), b_.getInt32(in.b)});
            b_.CreateRet(b_.getInt32(1));
            b_.SetInsertPoint(go);
            break;
        }
        case mc::Op::callIfByte: {
            // The values held stay held past the call when it is not taken;
            // when it is, each is read again from memory.
            flush();
            Value* flag = b_.CreateLoad(b_.getInt8Ty(), pointer(in.address, b_.getInt8Ty()));
            BasicBlock* before = b_.GetInsertBlock();
            auto* taken = BasicBlock::Create(context_, "taken", function_);
            auto* after = BasicBlock::Create(context_, "after", function_);
            b_.CreateCondBr(b_.CreateICmpNE(flag, b_.getInt8(0)), taken, after,
                            MDBuilder(context_).createBranchWeights(1, 1000));
            b_.SetInsertPoint(taken);
            callFunction(in.function, FunctionType::get(b_.getVoidTy(), false), {});
            std::vector<Value*> reread;
            for (auto& [address, entry] : cache_)
                reread.push_back(b_.CreateLoad(doubleType(), pointer(address, doubleType())));
            b_.CreateBr(after);
            b_.SetInsertPoint(after);
            size_t i = 0;
            for (auto& [address, entry] : cache_) {
                PHINode* phi = b_.CreatePHI(doubleType(), 2);
                phi->addIncoming(entry.value, before);
                phi->addIncoming(reread[i++], taken);
                entry.value = phi;
            }
            break;
        }
        case mc::Op::declineIfByte: {
            Value* flag = b_.CreateLoad(b_.getInt8Ty(), pointer(in.address, b_.getInt8Ty()));
            auto* decline = BasicBlock::Create(context_, "decline", function_);
            auto* go = BasicBlock::Create(context_, "go", function_);
            b_.CreateCondBr(b_.CreateICmpNE(flag, b_.getInt8(0)), decline, go);
            b_.SetInsertPoint(decline);
            b_.CreateRet(b_.getInt32(2));
            b_.SetInsertPoint(go);
            break;
        }
        }
    }

    struct Cached {
        Value* value;
        bool dirty; // not yet stored
    };

    LLVMContext& context_;
    Function* function_;
    IRBuilder<> b_;
    std::vector<Value*> registers_;
    std::map<const void*, Cached> cache_;
    std::map<const void*, Value*> snapshots_;
};

const char* refuse(Error error) {
    failure = toString(std::move(error));
    if (!sessionError.empty()) failure = sessionError + ": " + failure;
    sessionError.clear();
    return failure.c_str();
}

const char* compileProgram(const mc::Program* program, mc::Entry* entries, void** handle) {
    if (const char* why = initialiseJit()) return why;
    auto context = std::make_unique<LLVMContext>();
    auto module = std::make_unique<Module>("run", *context);
    module->setDataLayout(jit->getDataLayout());
    const unsigned id = ++programs;
    std::vector<std::string> names;
    for (size_t i = 0; i < program->functions.size(); i++) {
        names.push_back("run" + std::to_string(id) + "_" + std::to_string(i));
        auto* type = FunctionType::get(Type::getInt32Ty(*context), false);
        auto* f = Function::Create(type, Function::ExternalLinkage, names.back(), module.get());
        // Exceptions (a panic in an evaluation function) unwind through it.
        f->addFnAttr(Attribute::UWTable);
        Translation(*context, f).translate(program->functions[i]);
        if (program->refuse && i == 0) {
            // A call of a symbol nobody defines: the JIT refuses to link it.
            IRBuilder<> b(&f->getEntryBlock(), f->getEntryBlock().begin());
            auto* missing = Function::Create(FunctionType::get(b.getVoidTy(), false),
                                             Function::ExternalLinkage, "dravelMissingSymbol", module.get());
            b.CreateCall(missing);
        }
    }
    std::string problems;
    raw_string_ostream out(problems);
    if (verifyModule(*module, &out)) {
        failure = "invalid code: " + out.str();
        return failure.c_str();
    }
    auto& library = jit->getMainJITDylib();
    auto tracker = library.createResourceTracker();
    if (Error e = jit->addIRModule(tracker, orc::ThreadSafeModule(std::move(module), std::move(context))))
        return refuse(std::move(e));
    for (size_t i = 0; i < names.size(); i++) {
        auto symbol = jit->lookup(names[i]);
        if (!symbol) {
            const char* why = refuse(symbol.takeError());
            cantFail(tracker->remove());
            return why;
        }
        entries[i] = reinterpret_cast<mc::Entry>(symbol->getAddress());
    }
    *handle = new orc::ResourceTrackerSP(std::move(tracker));
    return nullptr;
}

void releaseProgram(void* handle) {
    auto* tracker = static_cast<orc::ResourceTrackerSP*>(handle);
    if (!tracker) return;
    cantFail((*tracker)->remove());
    delete tracker;
}

} // namespace

extern "C" __attribute__((visibility("default")))
const mc::Generator dravelMachineCodeGenerator = {initialiseJit, compileProgram, releaseProgram};
