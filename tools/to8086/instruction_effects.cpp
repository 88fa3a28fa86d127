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

std::string TargetOf(const Instruction& ins) {
  const Transfer transfer = TransferOf(ins);
  if (transfer != Transfer::Jump && transfer != Transfer::Branch) return "";
  return ins.operands[0].expr;
}

}  // namespace to8086
