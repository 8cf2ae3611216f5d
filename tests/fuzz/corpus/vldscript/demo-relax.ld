
OUTPUT_ARCH(vel400)

PHDRS
{
  DM1      PT_LOAD FLAGS(0x0006) ;
  DM2      PT_LOAD FLAGS(0x0106) ;
  MAILBOX  PT_LOAD FLAGS(0x0206) ;
  PM       PT_LOAD FLAGS(0x0307) ;
  PM_OVL   PT_LOAD FLAGS(0x0407) ;
  ovl_calib PT_LOAD FLAGS(0x051d) ;
  ovl_selftest PT_LOAD FLAGS(0x061d) ;
  __Overflow__ PT_LOAD FLAGS(0x0707) ;
  PHDR_TABLE PT_NOTE FLAGS(0);
}

MEMORY
{
  DM1      : ORIGIN = 0x00000000 LENGTH = 0x000800
  DM2      : ORIGIN = 0x00001000 LENGTH = 0x000800
  MAILBOX  : ORIGIN = 0x00008000 LENGTH = 0x000100
  PM       : ORIGIN = 0x80000000 LENGTH = 0x001000
  PM_OVL   : ORIGIN = 0x80001000 LENGTH = 0x000400
  ovl_calib : ORIGIN = 0x81001000 LENGTH = 0x000400
  ovl_selftest : ORIGIN = 0x82001000 LENGTH = 0x000400
  __Overflow__ : ORIGIN = 0xc0000000 LENGTH = 0x40000000
}

ENTRY(_reset)

CHECKSUM_DATA_SECTION(__CHECKSUM)

SECTIONS
{
    $DM1.__Base = .;
    S001d :
    {
      $ovl_calib.address = .; . += 1;
      $ovl_selftest.address = .; . += 1;
    }
    > DM1 :DM1

    . = ALIGN(0x4);
    S0012 : { tables.o*(tables\?fir_coeffs) }
    > DM1 :DM1

    . = ALIGN(0x4);
    S001a : { mathlib.o*(tables\?sine) }
    > DM1 :DM1

    . = ALIGN(0x4);
    S001c : { window.o*(tables\?hann) }
    > DM1 :DM1

    . = ALIGN(0x4);
    S000b : { main.o*(vars\?state) }
    > DM1 :DM1

    . = ALIGN(0x4);
    S0007 : { codec.o*(vars\?codec_cfg) }
    > DM1 :DM1

    . = ALIGN(0x4);
    S0016 : { uart.o*(vars\?uart) }
    > DM1 :DM1

    . = ALIGN(0x4);
    S0017 : { version.o*(vars\?version) }
    > DM1 :DM1

    . = ALIGN(0x8);
    S000c : { main.o*(bss\?stack) }
    > DM1 :DM1

    SCHECKSUM : { *(__CHECKSUM) }
    > DM1 :DM1

    $DM1.__Limit = .;

  $DM1.__Size = 0x000800;
    $DM2.__Base = .;
    . = ALIGN(0x400);
    S000f : { mixer.o*(delay\?echo) }
    > DM2 :DM2

    . = ALIGN(0x4);
    S0014 : { tables.o*(tables\?eq_bands) }
    > DM2 :DM2

    . = ALIGN(0x200);
    S0009 : { fir.o*(delay\?fir) }
    > DM2 :DM2

    . = ALIGN(0x4);
    S0013 : { tables.o*(tables\?biquad_coeffs) }
    > DM2 :DM2

    . = ALIGN(0x8);
    S0002 : { audio_io.o*(bss\?buffers) }
    > DM2 :DM2

    $DM2.__Limit = .;

  $DM2.__Size = 0x000800;
    $MAILBOX.__Base = .;
    . = ALIGN(0x4);
    S000d : { main.o*(mailbox\?host) }
    > MAILBOX :MAILBOX

    $MAILBOX.__Limit = .;

  $MAILBOX.__Size = 0x000100;
    $PM.__Base = .;
    . = ALIGN(0x4);
    S0010 : { KEEP(reset.o*(vectors)) }
    > PM :PM

    . = ALIGN(0x2);
    S0000 : { audio_io.o*(isr\?audio) }
    > PM :PM

    . = ALIGN(0x2);
    S0006 : { codec.o*(isr\?codec) }
    > PM :PM

    . = ALIGN(0x4);
    S0008 : { fir.o*(text\?fir) }
    > PM :PM

    . = ALIGN(0x4);
    S0018 : { fft.o*(text\?fft) }
    > PM :PM

    . = ALIGN(0x2);
    S000a : { main.o*(text\?main) }
    > PM :PM

    . = ALIGN(0x2);
    S0003 : { biquad.o*(text\?biquad) }
    > PM :PM

    . = ALIGN(0x2);
    S0001 : { audio_io.o*(text\?audio_io) }
    > PM :PM

    . = ALIGN(0x2);
    S0005 : { codec.o*(text\?codec) }
    > PM :PM

    . = ALIGN(0x2);
    S000e : { mixer.o*(text\?mixer) }
    > PM :PM

    . = ALIGN(0x2);
    S0015 : { uart.o*(text\?uart) }
    > PM :PM

    . = ALIGN(0x2);
    S0019 : { mathlib.o*(text\?math) }
    > PM :PM

    $PM.__Limit = .;

  $PM.__Size = 0x001000;
    $PM_OVL.__Base = .;
    $PM_OVL.__Limit = .;

  $PM_OVL.__Size = 0x000400;
    $ovl_calib.__Base = .;
    . = ALIGN(0x2);
    S0004 : { calib.o*(calib_code) }
    > ovl_calib :ovl_calib

    $ovl_calib.__Limit = .;

  $ovl_calib.__Size = 0x000400;
    $ovl_selftest.__Base = .;
    . = ALIGN(0x2);
    S0011 : { selftest.o*(selftest_code) }
    > ovl_selftest :ovl_selftest

    $ovl_selftest.__Limit = .;

  $ovl_selftest.__Size = 0x000400;
    $__Overflow__.__Base = .;
    . = ALIGN(0x2);
    S001b : { window.o*(text\?window) }
    > __Overflow__ :__Overflow__

    $__Overflow__.__Limit = .;

  $__Overflow__.__Size = 0x40000000;
  .phdr_lookup (NOLOAD) :
  {
    LONG(-1);
    LONG(-1);
    LONG(-1);
    LONG(-1);
    LONG(-1);
    LONG($ovl_calib.address);
    LONG($ovl_selftest.address);
    LONG(-1);
  } :PHDR_TABLE

  ._application_signature = 0x4183500b;

  .note.signature (NOLOAD) :
  {
    LONG(._application_signature);
  }

}
