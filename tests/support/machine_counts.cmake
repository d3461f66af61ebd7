# The program's functions that tests/support/machine_counts.cpp counts, as
# the linker names them: every program that links those counts links with these.
set(MACHINE_COUNTS_LINK_OPTIONS
  "LINKER:--wrap=_Z7PowerOn14MachineProfileRK13MachineTraits,--wrap=_Z17DisableInterruptsv"
  "LINKER:--wrap=_Z16EnableInterruptsv,--wrap=_Z6InPortt,--wrap=_Z9VideoBiosR9Registers"
  "LINKER:--wrap=_Z10SystemBiosR9Registers,--wrap=_Z12HeapAllocatej,--wrap=_Z8HeapFreePhj"
  "LINKER:--wrap=_Z10LoadCursesv")
set(MACHINE_COUNTS_SOURCE ${CMAKE_CURRENT_LIST_DIR}/machine_counts.cpp)
