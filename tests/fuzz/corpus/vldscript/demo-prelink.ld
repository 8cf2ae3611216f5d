
OUTPUT_ARCH(vel400)

ENTRY(_reset)

SECTIONS
{
  __entry_point = 0x80000000;

  $DM1.__Base = 0;
  $DM1.__Limit = 0;
  $DM1.__Size = 0;
  $DM2.__Base = 0;
  $DM2.__Limit = 0;
  $DM2.__Size = 0;
  $MAILBOX.__Base = 0;
  $MAILBOX.__Limit = 0;
  $MAILBOX.__Size = 0;
  $PM.__Base = 0;
  $PM.__Limit = 0;
  $PM.__Size = 0;
  $PM_FAST.__Base = 0;
  $PM_FAST.__Limit = 0;
  $PM_FAST.__Size = 0;
  $PM_OVL.__Base = 0;
  $PM_OVL.__Limit = 0;
  $PM_OVL.__Size = 0;
  $ovl_calib.__Base = 0;
  $ovl_calib.__Limit = 0;
  $ovl_calib.__Size = 0;
  $ovl_selftest.__Base = 0;
  $ovl_selftest.__Limit = 0;
  $ovl_selftest.__Size = 0;


  S0002 : { audio_io.o*(bss\?buffers) }
  S0000 : { audio_io.o*(isr\?audio) }
  S0001 : { audio_io.o*(text\?audio_io) }
  S0003 : { biquad.o*(text\?biquad) }
  S0004 : { calib.o*(calib_code) }
  S0006 : { codec.o*(isr\?codec) }
  S0005 : { codec.o*(text\?codec) }
  S0007 : { codec.o*(vars\?codec_cfg) }
  S0018 : { fft.o*(text\?fft) }
  S0009 : { fir.o*(delay\?fir) }
  S0008 : { fir.o*(text\?fir) }
  S000c : { main.o*(bss\?stack) }
  S000d : { main.o*(mailbox\?host) }
  S000a : { main.o*(text\?main) }
  S000b : { main.o*(vars\?state) }
  S001a : { mathlib.o*(tables\?sine) }
  S0019 : { mathlib.o*(text\?math) }
  S000f : { mixer.o*(delay\?echo) }
  S000e : { mixer.o*(text\?mixer) }
  S0010 : { KEEP(reset.o*(vectors)) }
  S0011 : { selftest.o*(selftest_code) }
  S0013 : { tables.o*(tables\?biquad_coeffs) }
  S0014 : { tables.o*(tables\?eq_bands) }
  S0012 : { tables.o*(tables\?fir_coeffs) }
  S0015 : { uart.o*(text\?uart) }
  S0016 : { uart.o*(vars\?uart) }
  S0017 : { version.o*(vars\?version) }
  S001c : { window.o*(tables\?hann) }
  S001b : { window.o*(text\?window) }
  S001d :
  {
    $ovl_calib.address = .; . += 1;
    $ovl_selftest.address = .; . += 1;
  }
}
