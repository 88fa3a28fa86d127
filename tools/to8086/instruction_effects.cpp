#include "tools/to8086/instruction_effects.h"

namespace to8086 {

unsigned FlagsRead(const Instruction& ins) {
  unsigned read = OperationOf(ins.op).reads;
  for (const Operand& operand : ins.operands) {
    if (operand.mode == Mode::Register && operand.reg == 2) read |= kAllFlags;
  }
  if (ins.op == Op::Sbit) {
    static const unsigned kBits[] = {kC, kZ, kN};
    long bit = 0;
    IntegerValue(ins.operands[0].expr, bit);
    read |= kBits[bit];
  }
  return read;
}

unsigned FlagsWritten(const Instruction& ins) {
  const Operation& row = OperationOf(ins.op);
  return row.writes | row.undefined;
}

Transfer TransferOf(const Instruction& ins) {
  if (ins.op == Op::Br && ins.operands[0].mode != Mode::Immediate) return Transfer::IndirectBranch;
  return OperationOf(ins.op).transfer;
}

namespace {

constexpr unsigned kCallerSaved = 0xF800;  // r11 to r15

unsigned Bit(int reg) {
  return reg >= 0 ? 1u << reg : 0;
}

// What a call's callee may read: the argument and scratch registers, as
// the convention has it; everything when it calls a local label, code that
// no compiler calls and that may take values in any register.
unsigned CalleeReads(const Instruction& ins) {
  const Operand& target = ins.operands[0];
  if (target.mode == Mode::Immediate && target.expr.rfind(".L", 0) == 0) return kAllRegisters;
  return kCallerSaved;
}

bool Addresses(const Operand& operand) {
  return operand.mode == Mode::Indexed || operand.mode == Mode::Indirect ||
         operand.mode == Mode::IndirectIncrement;
}

// The registers the instruction may read: through its operands, as
// addresses and as register operands but a move's or pop's destination,
// and a call's callee. high_bytes: only the registers whose high byte is
// read, so a byte operand (and sxt, which reads only the byte it extends)
// counts for its address alone.
unsigned Reads(const Instruction& ins, bool high_bytes) {
  const Operation& row = OperationOf(ins.op);
  if (ins.op == Op::Unknown) return kAllRegisters;
  // A callee may read the argument and scratch registers (r11 to r15);
  // it keeps the callee-saved ones whole for whatever reads them after it.
  unsigned read = ins.op == Op::Call ? CalleeReads(ins) : 0;
  const bool whole = ins.width == Width::Word && ins.op != Op::Sxt;
  for (size_t i = 0; i < ins.operands.size(); ++i) {
    const Operand& operand = ins.operands[i];
    if (Addresses(operand)) read |= Bit(operand.reg);
    if (operand.mode != Mode::Register) continue;
    const bool destination = i + 1 == ins.operands.size() && row.shape != Shape::Read;
    // What is written without being read: mov's and pop's destination.
    const bool written_only =
        destination && (row.shape == Shape::Move || row.shape == Shape::Write);
    if (!written_only && (whole || !high_bytes)) read |= Bit(operand.reg);
  }
  return read;
}

}  // namespace

unsigned HighBytesRead(const Instruction& ins) {
  return Reads(ins, true);
}

unsigned RegistersRead(const Instruction& ins) {
  return Reads(ins, false);
}

unsigned RegistersWritten(const Instruction& ins) {
  const Operation& row = OperationOf(ins.op);
  if (ins.operands.empty() || (row.shape != Shape::Move && row.shape != Shape::Write)) return 0;
  const Operand& destination = ins.operands.back();
  return destination.mode == Mode::Register ? Bit(destination.reg) : 0;
}

unsigned HighBytesWritten(const Instruction& ins) {
  const Operation& row = OperationOf(ins.op);
  if (ins.operands.empty() || row.shape == Shape::Read || row.shape == Shape::Compare) return 0;
  const Operand& destination = ins.operands.back();
  if (destination.mode != Mode::Register) return 0;
  const bool whole = row.shape == Shape::Move || row.shape == Shape::Write ||
                     ins.width == Width::Byte || ins.op == Op::Sxt;
  return whole ? Bit(destination.reg) : 0;
}

std::string TargetOf(const Instruction& ins) {
  const Transfer transfer = TransferOf(ins);
  if (transfer != Transfer::Jump && transfer != Transfer::Branch) return "";
  return ins.operands[0].expr;
}

}  // namespace to8086
