# Embeds a file in a target as a byte array `<symbol>` (unsigned char[]) with
# its length in `<symbol>_len` (uint32_t), regenerated when the file changes.
function(bv_embed_file target file symbol)
  set(out "${CMAKE_BINARY_DIR}/generated/${symbol}.cpp")
  add_custom_command(
    OUTPUT "${out}"
    COMMAND "${CMAKE_COMMAND}" -DINPUT=${file} -DOUTPUT=${out} -DSYMBOL=${symbol} -P "${CMAKE_SOURCE_DIR}/cmake/EmbedFileStep.cmake"
    DEPENDS "${file}" "${CMAKE_SOURCE_DIR}/cmake/EmbedFileStep.cmake"
    COMMENT "Embedding ${symbol}"
    VERBATIM)
  target_sources(${target} PRIVATE "${out}")
endfunction()
