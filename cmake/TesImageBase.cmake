# Where each of our libraries sits in a 32-bit process. Left to the linker, a library's place
# comes from a hash of its name and can be where a system library the program loads later
# wants to be (the icon bar's under the common controls, the resource library's under the
# common dialogs); the system library then loads elsewhere with every address in it rewritten,
# some milliseconds each time under Wine. Ours sit together from 0x20000000, clear of them.
set(TES_IMAGE_BASES
  rovuvo    0x20000000   # the store, the largest: 4 MB of room
  tesres    0x20400000   # the resources: 8 MB of room
  tsutil    0x20C00000
  varave22  0x20D00000
  radadi90  0x20E00000
  virare12  0x20F00000
  tesapi32  0x21000000
  vlhlpn31  0x21100000
  ftesivEN  0x21200000
  ftesi8EN  0x21300000)

function(tes_image_base target)
  if(NOT CMAKE_SIZEOF_VOID_P EQUAL 4)
    return()
  endif()
  list(FIND TES_IMAGE_BASES ${target} at)
  if(at EQUAL -1)
    message(FATAL_ERROR "no place for ${target} in TES_IMAGE_BASES")
  endif()
  math(EXPR at "${at} + 1")
  list(GET TES_IMAGE_BASES ${at} base)
  target_link_options(${target} PRIVATE -Wl,--image-base=${base})
endfunction()
