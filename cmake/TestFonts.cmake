# The fonts every test program draws with: the set-up's own (tools/packages.txt), however many
# more the machine has, so a desktop's fonts never change a screen check's verdict. Each set is
# a fontconfig file in ${CMAKE_BINARY_DIR}/fonts, all of them sharing one cache there:
#   CLASSROOM_TEST_FONTS                 every suite's (classroom_add_suites)
#   CLASSROOM_TEST_FONTS_WITHOUT_CJK     the same without the Chinese, Japanese and Korean font
#   CLASSROOM_TEST_FONTS_WITH_NOTO_MONO  the same and Noto Sans Mono, which draws the bidi
#                                        controls (a desktop with LibreOffice has it)
# The set-up's DejaVu faces and icon font; its Chinese, Japanese and Korean font apart.
set(CLASSROOM_TEST_BASE_FONTS
  /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
  /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
  /usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf
  /usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf
  /usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf
  /usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf
  /usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf)
set(CLASSROOM_TEST_CJK_FONT /usr/share/fonts/truetype/wqy/wqy-microhei.ttc)
set(CLASSROOM_TEST_NOTO_SANS_MONO /usr/share/fonts/truetype/noto/NotoSansMono-Regular.ttf)

# classroom_test_font_set(<file> <font file>...): a fontconfig file that scans the fonts'
# folders and takes only those files from them.
function(classroom_test_font_set out)
  set(folders "")
  set(accepted "")
  foreach(font IN LISTS ARGN)
    get_filename_component(folder ${font} DIRECTORY)
    list(APPEND folders ${folder})
    string(APPEND accepted
      "      <pattern><patelt name=\"file\"><string>${font}</string></patelt></pattern>\n")
  endforeach()
  list(REMOVE_DUPLICATES folders)
  set(TEST_FONT_DIRS "")
  foreach(folder IN LISTS folders)
    string(APPEND TEST_FONT_DIRS "  <dir>${folder}</dir>\n")
  endforeach()
  set(TEST_FONT_ACCEPTED "${accepted}")
  set(TEST_FONT_CACHE ${CMAKE_BINARY_DIR}/fonts/cache)
  configure_file(${CLASSROOM_ROOT}/tests/fonts/test-fonts.conf.in ${out} @ONLY)
endfunction()

set(CLASSROOM_TEST_FONTS ${CMAKE_BINARY_DIR}/fonts/test-fonts.conf)
set(CLASSROOM_TEST_FONTS_WITHOUT_CJK ${CMAKE_BINARY_DIR}/fonts/test-fonts-without-cjk.conf)
set(CLASSROOM_TEST_FONTS_WITH_NOTO_MONO ${CMAKE_BINARY_DIR}/fonts/test-fonts-with-noto-mono.conf)
classroom_test_font_set(${CLASSROOM_TEST_FONTS}
  ${CLASSROOM_TEST_BASE_FONTS} ${CLASSROOM_TEST_CJK_FONT})
classroom_test_font_set(${CLASSROOM_TEST_FONTS_WITHOUT_CJK} ${CLASSROOM_TEST_BASE_FONTS})
classroom_test_font_set(${CLASSROOM_TEST_FONTS_WITH_NOTO_MONO}
  ${CLASSROOM_TEST_BASE_FONTS} ${CLASSROOM_TEST_CJK_FONT} ${CLASSROOM_TEST_NOTO_SANS_MONO})
