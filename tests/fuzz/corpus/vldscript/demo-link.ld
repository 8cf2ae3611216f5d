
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
}

ENTRY(_reset)

CHECKSUM_DATA_SECTION(__CHECKSUM)

SECTIONS
{
  .debug_comment (INFO):
  {
    *(.debug_comment);
  }
  "DM1|0" :
  {
    $DM1.__Base = .;
    $ovl_calib.address = .; . += 1;
    $ovl_selftest.address = .; . += 1;
  } > DM1 :DM1

  . = ALIGN(0x4);
  "DM1|1" :
  {
    . = ALIGN(0x4);
    tables.o*(tables\?fir_coeffs)
    . = ALIGN(0x4);
    mathlib.o*(tables\?sine)
    . = ALIGN(0x4);
    window.o*(tables\?hann)
    . = ALIGN(0x4);
    main.o*(vars\?state)
    . = ALIGN(0x4);
    codec.o*(vars\?codec_cfg)
    . = ALIGN(0x4);
    uart.o*(vars\?uart)
    . = ALIGN(0x4);
    version.o*(vars\?version)
  } > DM1 :DM1

  . = ALIGN(0x8);
  "DM1|2" :
  {
    . = ALIGN(0x8);
    main.o*(bss\?stack)
  } > DM1 :DM1

  "DM1|3" :
  {
    *(__CHECKSUM)
    $DM1.__Limit = .;
  } > DM1 :DM1

  $DM1.__Size = 0x000800;
 . = ALIGN(0x400);
  "DM2|0" :
  {
    $DM2.__Base = .;
    . = ALIGN(0x400);
    mixer.o*(delay\?echo)
    . = ALIGN(0x4);
    tables.o*(tables\?eq_bands)
  } > DM2 :DM2

  . = ALIGN(0x200);
  "DM2|1" :
  {
    . = ALIGN(0x200);
    fir.o*(delay\?fir)
    . = ALIGN(0x4);
    tables.o*(tables\?biquad_coeffs)
  } > DM2 :DM2

  . = ALIGN(0x8);
  "DM2|2" :
  {
    . = ALIGN(0x8);
    audio_io.o*(bss\?buffers)
    $DM2.__Limit = .;
  } > DM2 :DM2

  $DM2.__Size = 0x000800;
 . = ALIGN(0x4);
  "MAILBOX|0" (INFO) :
  {
    $MAILBOX.__Base = .;
    . = ALIGN(0x4);
    main.o*(mailbox\?host)
    $MAILBOX.__Limit = .;
  } > MAILBOX :MAILBOX

  $MAILBOX.__Size = 0x000100;
 . = ALIGN(0x4);
  "PM|0" :
  {
    $PM.__Base = .;
    . = ALIGN(0x4);
    KEEP(reset.o*(vectors))
  } > PM :PM

  . = ALIGN(0x2);
  "PM|1" :
  {
    . = ALIGN(0x2);
    audio_io.o*(isr\?audio)
    . = ALIGN(0x2);
    codec.o*(isr\?codec)
  } > PM :PM

  . = ALIGN(0x4);
  "PM|2" :
  {
    . = ALIGN(0x4);
    fir.o*(text\?fir)
    . = ALIGN(0x4);
    fft.o*(text\?fft)
  } > PM :PM

  . = ALIGN(0x2);
  "PM|3" :
  {
    . = ALIGN(0x2);
    main.o*(text\?main)
    . = ALIGN(0x2);
    biquad.o*(text\?biquad)
    . = ALIGN(0x2);
    audio_io.o*(text\?audio_io)
    . = ALIGN(0x2);
    codec.o*(text\?codec)
    . = ALIGN(0x2);
    mixer.o*(text\?mixer)
    . = ALIGN(0x2);
    uart.o*(text\?uart)
    . = ALIGN(0x2);
    mathlib.o*(text\?math)
    . = ALIGN(0x2);
    window.o*(text\?window)
    $PM.__Limit = .;
  } > PM :PM

  $PM.__Size = 0x001000;
 . = ALIGN(0x2);
  "ovl_calib|0" :
  {
    $ovl_calib.__Base = .;
    . = ALIGN(0x2);
    calib.o*(calib_code)
    $ovl_calib.__Limit = .;
  } > ovl_calib :ovl_calib

  $ovl_calib.__Size = 0x000400;
 . = ALIGN(0x2);
  "ovl_selftest|0" :
  {
    $ovl_selftest.__Base = .;
    . = ALIGN(0x2);
    selftest.o*(selftest_code)
    $ovl_selftest.__Limit = .;
  } > ovl_selftest :ovl_selftest

  $ovl_selftest.__Size = 0x000400;
  .phdr_lookup (NOLOAD) :
  {
    LONG(-1);
    LONG(-1);
    LONG(-1);
    LONG(-1);
    LONG(-1);
    LONG($ovl_calib.address);
    LONG($ovl_selftest.address);
  } :PHDR_TABLE

  ._application_signature = 0x4183500b;

  .note.signature (NOLOAD) :
  {
    LONG(._application_signature);
  }

}
