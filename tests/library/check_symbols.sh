#!/usr/bin/env bash
# Lists every symbol the given libraries define and fails when one of the project's own names
# lies outside the namespace kalvora. Allowed besides: the standard library's instantiations
# (std::, __gnu_cxx::), the compiler's and the C run time's own symbols, and the static
# initialisers the compiler names after source files.
set -euo pipefail
status=0
for lib in "$@"; do
  bad=$(nm --defined-only "$lib" | awk '{ print $NF }' | awk '
    # Symbols of the C run time, the linker and the compiler in every shared object.
    /^(_init|_fini|_end|_edata|__bss_start|__dso_handle|_DYNAMIC|_GLOBAL_OFFSET_TABLE_)$/ { next }
    /^(__TMC_END__|__TMC_LIST__|__FRAME_END__|__GNU_EH_FRAME_HDR|completed\.[0-9]+)$/ { next }
    /^(deregister_tm_clones|register_tm_clones|frame_dummy|__do_global_dtors_aux)$/ { next }
    /^(__frame_dummy_init_array_entry|__do_global_dtors_aux_fini_array_entry|__tls_guard)$/ { next }
    /^DW\.ref\./ { next }                      # personality and exception-type references
    /^CSWTCH\.[0-9]+$/ { next }                # tables the compiler makes for switch statements
    /^(GCC_except_table[0-9]+|__clang_call_terminate|\.L.*)$/ { next }  # exception tables, helpers
    /^_GLOBAL__sub_I_/ { next }                # static initialisers of a source file
    # What the sanitizers add: module constructors and destructors, one-definition indicators.
    /^_sub_[ID]_[0-9]+_[0-9]+$/ { next }
    /^__odr_asan\./ { next }
    /^C\.[0-9]+\.[0-9]+$/ { next }             # constants the compiler makes
    /^_ZL[0-9]+__gthread_/ { next }           # thread helpers of the C++ run time (gthr-default.h)
    # The compiler run time linked in for the processor-feature checks.
    /^(__cpu_model|__cpu_features2|__cpu_indicator_init)$/ { next }
    /^(set_cpu_feature|has_cpu_feature|get_available_features)(\.|$)/ { next }
    /^_Z/ {
      s = substr($0, 3)
      # Type information of a function, pointer or built-in type names no entity of ours.
      if (s ~ /^T[IS][FPKRAMvwbcahstijlmxynofdegz]/) next
      # Special names: virtual tables, type information, guard variables, thunks, locals.
      while (1) {
        if (match(s, /^T[VTIS]/) || match(s, /^T[HW]/) || match(s, /^GV/) || match(s, /^GR/)) { s = substr(s, RLENGTH + 1); continue }
        if (match(s, /^Th-?n?[0-9]+_/) || match(s, /^Tv-?n?[0-9]+_n?[0-9]+_/) || match(s, /^Tc/)) { s = substr(s, RLENGTH + 1); continue }
        if (match(s, /^TC/)) { s = substr(s, 3); continue }
        if (match(s, /^Z/)) { s = substr(s, 2); continue }
        break
      }
      if (match(s, /^N[rVKRO]*/)) s = substr(s, RLENGTH + 1)
      if (s ~ /^7kalvora/ || s ~ /^S[tabsiod]/ || s ~ /^9__gnu_cxx/ || s ~ /^10__cxxabiv1/) next
      print; next
    }
    { print }
  ')
  if [ -n "$bad" ]; then
    echo "$(basename "$lib"): names outside the namespace kalvora:"
    printf '%s\n' "$bad" | c++filt | sed 's/^/  /'
    status=1
  fi
done
[ $status -eq 0 ] && echo "every project name of $# libraries lies in the namespace kalvora"
exit $status
