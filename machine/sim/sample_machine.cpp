#include "machine/sim/machine.h"

namespace sim {

Machine SampleMachine() {
  Machine m;
  m.equipment = 0x0001;  // diskette drives installed
  m.fixed_disks = 1;

  // 1.44M diskette unit: BL 04h, 80 cylinders, 18 sectors, 2 heads, and the
  // diskette parameter table at F000:EFC7.
  m.bios[0x00] = BiosOk(0x0004, 0x4F12, 0x0101, 0xF000, 0xEFC7);
  // Fixed disk: 1023 cylinders, 63 sectors, 16 heads.
  m.bios[0x80] = BiosOk(0x0000, 0xFEFF, 0x0F01);

  m.letters['A' - 'A'] = {DosOk(0), DosOk(0, 0)};  // removable
  m.letters['C' - 'A'] = {DosOk(1), DosOk(0, 0)};  // fixed
  // The CD-ROM: DOS refuses the removable query, the attributes say remote.
  m.letters['D' - 'A'] = {DosFail(dos::kErrorInvalidFunction), DosOk(0, 0x1000)};

  m.cdrom_bx = 1;  // one CD-ROM letter, from D:
  m.cdrom_cx = 3;
  return m;
}

}  // namespace sim
