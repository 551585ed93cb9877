# One warning set and sanitizer switch for every target of the project.
function(lumtra_target target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow=local
    -Wno-unused-parameter)
  if(LUMTRA_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  if(SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined
      -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
endfunction()
