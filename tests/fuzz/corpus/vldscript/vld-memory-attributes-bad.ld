MEMORY { R (rq) : ORIGIN = 0, LENGTH = 4 }
