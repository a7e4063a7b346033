*> The clock and failure paragraphs of the benchmark programs: each phase
*> prints its name and its CPU time in nanoseconds (cpu_nanos); a file
*> status other than expected ends the program with return code 1.
START-CLOCK.
    CALL "cpu_nanos" USING WS-T0.

STOP-CLOCK.
    CALL "cpu_nanos" USING WS-T1
    COMPUTE WS-NS = WS-T1 - WS-T0
    DISPLAY FUNCTION TRIM(WS-PHASE) " " WS-NS.

FAIL.
    DISPLAY "phase " FUNCTION TRIM(WS-PHASE) ": file status " WS-STATUS
        " at " WS-I UPON SYSERR
    MOVE 1 TO RETURN-CODE
    STOP RUN.
