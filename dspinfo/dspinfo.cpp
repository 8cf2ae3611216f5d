// Chip and architecture tables: see dspinfo.h.
