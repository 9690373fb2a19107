# La fenêtre GTK/WebKitGTK : seule partie du programme qui lie GTK et WebKit.
pkg_check_modules(GTK REQUIRED IMPORTED_TARGET gtk+-3.0 webkit2gtk-4.1)
target_link_libraries(orisande PRIVATE PkgConfig::GTK)
