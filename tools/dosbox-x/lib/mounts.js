'use strict';
// How the batch mounts the media and makes sure each one took before the
// program runs. DOSBox-X's IMGMOUNT leaves the errorlevel alone when it
// refuses an image, so the batch looks for the drive itself: a drive
// letter's NUL device, and for the hard disk, which has no letter, a small
// program asking the BIOS about drive 0x80. A drive that is not there sends
// the batch to NO_MOUNT, past the program. What each IMGMOUNT said is kept
// in a file of its own, for the runner's message.

// Raw hard-disk geometry, the same as the DOSBox 0.74 runner's.
const HDD_SECTOR_BYTES = 512;
const HDD_SECTORS = 63;
const HDD_HEADS = 16;
const HDD_CYLINDER_BYTES = HDD_SECTOR_BYTES * HDD_SECTORS * HDD_HEADS;

// The batch label the checks jump to.
const NO_MOUNT = 'NOMOUNT';

// What every IMGMOUNT of this build says when it has mounted an image.
const MOUNTED = 'mounted as';

// In the order the batch mounts them.
const MEDIA = {
  floppy: { what: 'floppy image', image: 'A.IMG', said: 'MOUNTA.TXT' },
  cdrom: { what: 'CD image', image: 'CD.ISO', said: 'MOUNTD.TXT' },
  hdd: { what: 'hard-disk image', image: 'HD.IMG', said: 'MOUNT2.TXT' },
};

// HDCHECK.COM: exits with errorlevel 1 when INT 13h/08h finds no drive 0x80
// (carry set), 0 when it does. DOSBox-X's BIOS data area already counts two
// fixed disks without any, so only the BIOS call tells.
const HDD_CHECK = {
  name: 'HDCHECK.COM',
  bytes: [
    0xb4, 0x08, //             mov ah,08h
    0xb2, 0x80, //             mov dl,80h
    0xcd, 0x13, //             int 13h
    0xb0, 0x00, //             mov al,0
    0x14, 0x00, //             adc al,0
    0xb4, 0x4c, //             mov ah,4Ch
    0xcd, 0x21, //             int 21h
  ],
};

// The batch lines that mount the job's media and check them; hddBytes is
// the hard-disk image's size, when there is one.
function mountLines(job, hddBytes) {
  const lines = [];
  const mount = (kind, command) => lines.push(`${command} > C:\\${MEDIA[kind].said}`);
  if (job.floppy) {
    mount('floppy', `IMGMOUNT A ${MEDIA.floppy.image} -t floppy`);
    lines.push(`IF NOT EXIST A:\\NUL GOTO ${NO_MOUNT}`);
  }
  if (job.cdrom) {
    mount('cdrom', `IMGMOUNT D ${MEDIA.cdrom.image} -t iso`);
    lines.push(`IF NOT EXIST D:\\NUL GOTO ${NO_MOUNT}`);
  }
  if (job.hdd) {
    const cylinders = Math.floor(hddBytes / HDD_CYLINDER_BYTES);
    const geometry = `${HDD_SECTOR_BYTES},${HDD_SECTORS},${HDD_HEADS},${cylinders}`;
    mount('hdd', `IMGMOUNT 2 ${MEDIA.hdd.image} -size ${geometry} -fs none`);
    lines.push(HDD_CHECK.name.replace(/\.COM$/, ''), `IF ERRORLEVEL 1 GOTO ${NO_MOUNT}`);
  }
  return lines;
}

// The runner's message for the first of the job's media that DOSBox-X did
// not mount, in its own last words; null when each one it got to says it
// was mounted. readSaid(name) resolves to a file's bytes or rejects when
// the file is not there (the batch did not get that far).
async function mountRefusal(job, readSaid) {
  for (const kind of Object.keys(MEDIA)) {
    if (!job[kind]) continue;
    let said;
    try {
      said = Buffer.from(await readSaid(MEDIA[kind].said)).toString('latin1');
    } catch (error) {
      return null;
    }
    if (said.includes(MOUNTED)) continue;
    const lines = said.split(/\r?\n/).map((line) => line.trim());
    const last = lines.filter(Boolean).pop() || 'it gave no reason';
    return `${MEDIA[kind].what} ${job[kind]}: DOSBox-X cannot mount it: ${last}`;
  }
  return null;
}

module.exports = { MEDIA, HDD_CHECK, HDD_CYLINDER_BYTES, NO_MOUNT, mountLines, mountRefusal };
