/* Memory map of the audio board: one velmira vel400 DSP. Shared by the
   memory and the segment scripts, which the driver preprocesses each on
   its own, so the guard only protects against a second include from the
   same script. */
#ifndef BOARD_H
#define BOARD_H

#define CHIP_NAME vel400

/* Program memory: 4 KiB, the first KiB of it single-cycle. */
#define PM_START      0x0000
#define PM_FAST_END   0x03ff
#define PM_END        0x0fff

/* The overlay window that calibration and self-test code share. */
#define OVL_START     0x1000
#define OVL_END       0x13ff

/* Two data banks, used in parallel by the filters. */
#define DM1_START     0x0000
#define DM1_END       0x07ff
#define DM2_START     0x1000
#define DM2_END       0x17ff

/* Mailbox memory shared with the host processor: never loaded. */
#define MAILBOX_START 0x8000
#define MAILBOX_END   0x80ff

/* Production images carry the self-test overlay; build with
   -DWITH_SELFTEST=0 to leave it out. */
#ifndef WITH_SELFTEST
#define WITH_SELFTEST 1
#endif

#define DATA_BANK(name, first, last) REGION name first last DATA

#endif
