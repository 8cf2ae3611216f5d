// The preprocessor front end: see libvpp.h.
