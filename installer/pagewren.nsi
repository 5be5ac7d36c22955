; PagewrenSetup.exe: installs the control (both bitnesses on 64-bit Windows), the demo, the
; manual, the examples and the log decoder, with Start-menu entries and an uninstaller.
; Built by scripts/build installer:
;   makensis -DWIN64=<build/win64> -DWIN32=<build/win32> -DDOCS=<rendered manual>
;            -DROOT=<source tree> -DOUTFILE=<PagewrenSetup.exe> installer/pagewren.nsi
; Silent: PagewrenSetup.exe /S [/D=FOLDER]; uninstall.exe /S [/REMOVELOG].
Unicode true
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!include LogicLib.nsh
!include x64.nsh
!include FileFunc.nsh

!define PRODUCT "Pagewren"
!define VERSION "2.5"
!define PUBLISHER "Pagewren"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Pagewren"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
VIProductVersion "2.5.0.0"
VIAddVersionKey "ProductName" "${PRODUCT}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "CompanyName" "${PUBLISHER}"
VIAddVersionKey "FileDescription" "${PRODUCT} ${VERSION} Setup"
VIAddVersionKey "FileVersion" "2.5.0.0"
VIAddVersionKey "LegalCopyright" "${PUBLISHER}"
; $INSTDIR is chosen in .onInit: the 64-bit program folder on 64-bit Windows.
InstallDir ""

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

; The folder of the 32-bit control on 64-bit Windows.
Var Dir32

; Registers (or with /u unregisters) a control with the regsvr32 of its own bitness.
; Leaves regsvr32's exit code on the stack.
!macro RegSvr BITS FLAGS FILE
  !if ${BITS} == 64
    ; Setup is a 32-bit program: System32 means the 64-bit one only without redirection.
    ${DisableX64FSRedirection}
    ExecWait '"$WINDIR\System32\regsvr32.exe" /s ${FLAGS} "${FILE}"' $0
    ${EnableX64FSRedirection}
  !else
    ExecWait '"$SYSDIR\regsvr32.exe" /s ${FLAGS} "${FILE}"' $0
  !endif
  Push $0
!macroend

!macro RefuseWithoutAdmin
  UserInfo::GetAccountType
  Pop $0
  ${If} $0 != "Admin"
    MessageBox MB_ICONSTOP "Pagewren Setup needs administrator rights: it registers the control \
      for every user of this computer.$\r$\nRight-click the program and choose \
      $\"Run as administrator$\"." /SD IDOK
    SetErrorLevel 740 ; ERROR_ELEVATION_REQUIRED
    Quit
  ${EndIf}
!macroend

Function .onInit
  !insertmacro RefuseWithoutAdmin
  ${If} ${RunningX64}
    SetRegView 64
  ${EndIf}
  ; /D= on the command line has set $INSTDIR already; otherwise upgrade in place, or take the
  ; program folder of the machine's own bitness.
  ${If} $INSTDIR == ""
    ReadRegStr $INSTDIR HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${EndIf}
  ${If} $INSTDIR == ""
    ${If} ${RunningX64}
      StrCpy $INSTDIR "$PROGRAMFILES64\${PRODUCT}"
    ${Else}
      StrCpy $INSTDIR "$PROGRAMFILES\${PRODUCT}"
    ${EndIf}
  ${EndIf}
FunctionEnd

Section "Pagewren"
  SetShellVarContext all
  ; The 32-bit control sits in the 32-bit program folder, or below a folder the user chose.
  ${If} ${RunningX64}
    ${If} $INSTDIR == "$PROGRAMFILES64\${PRODUCT}"
      StrCpy $Dir32 "$PROGRAMFILES32\${PRODUCT}"
    ${Else}
      StrCpy $Dir32 "$INSTDIR\x86"
    ${EndIf}
  ${EndIf}

  SetOutPath "$INSTDIR"
  ${If} ${RunningX64}
    File "${WIN64}\control\com\Pagewren.ocx"
    File "${WIN64}\demo\PagewrenDemo.exe"
    File "${WIN64}\tools\logdecode\pagewren-logdecode.exe"
    SetOutPath "$Dir32"
    File "${WIN32}\control\com\Pagewren.ocx"
  ${Else}
    File "${WIN32}\control\com\Pagewren.ocx"
    File "${WIN32}\demo\PagewrenDemo.exe"
    File "${WIN32}\tools\logdecode\pagewren-logdecode.exe"
  ${EndIf}
  SetOutPath "$INSTDIR\Manual"
  File "${DOCS}\*.html"
  SetOutPath "$INSTDIR\Examples"
  File /r /x CMakeLists.txt "${ROOT}\examples\*.*"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ${If} ${RunningX64}
    !insertmacro RegSvr 64 "" "$INSTDIR\Pagewren.ocx"
    Pop $0
    !insertmacro RegSvr 32 "" "$Dir32\Pagewren.ocx"
    Pop $1
  ${Else}
    !insertmacro RegSvr 32 "" "$INSTDIR\Pagewren.ocx"
    Pop $0
    StrCpy $1 0
  ${EndIf}
  ${If} $0 != 0
  ${OrIf} $1 != 0
    MessageBox MB_ICONSTOP "The Pagewren control could not be registered (regsvr32: $0, $1)." \
      /SD IDOK
    SetErrorLevel 2
  ${EndIf}

  CreateDirectory "$SMPROGRAMS\${PRODUCT}"
  CreateShortcut "$SMPROGRAMS\${PRODUCT}\Pagewren Demo.lnk" "$INSTDIR\PagewrenDemo.exe"
  CreateShortcut "$SMPROGRAMS\${PRODUCT}\Pagewren Manual.lnk" "$INSTDIR\Manual\reference.html"
  CreateShortcut "$SMPROGRAMS\${PRODUCT}\First Steps with a Modem.lnk" \
    "$INSTDIR\Manual\first-steps.html"
  CreateShortcut "$SMPROGRAMS\${PRODUCT}\Uninstall Pagewren.lnk" "$INSTDIR\uninstall.exe"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT} ${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\PagewrenDemo.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation32" "$Dir32"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $2 $3 $4
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $2
SectionEnd

Function un.onInit
  !insertmacro RefuseWithoutAdmin
  ${If} ${RunningX64}
    SetRegView 64
  ${EndIf}
FunctionEnd

Section "Uninstall"
  SetShellVarContext all
  ReadRegStr $Dir32 HKLM "${UNINSTALL_KEY}" "InstallLocation32"
  ${If} $Dir32 != ""
    !insertmacro RegSvr 32 "/u" "$Dir32\Pagewren.ocx"
    Pop $0
    !insertmacro RegSvr 64 "/u" "$INSTDIR\Pagewren.ocx"
    Pop $0
    Delete "$Dir32\Pagewren.ocx"
    RMDir "$Dir32"
  ${Else}
    !insertmacro RegSvr 32 "/u" "$INSTDIR\Pagewren.ocx"
    Pop $0
  ${EndIf}
  Delete "$INSTDIR\Pagewren.ocx"
  Delete "$INSTDIR\PagewrenDemo.exe"
  Delete "$INSTDIR\pagewren-logdecode.exe"
  RMDir /r "$INSTDIR\Manual"
  RMDir /r "$INSTDIR\Examples"
  Delete "$INSTDIR\uninstall.exe"
  ; Only what we installed: a folder holding anything else stays.
  RMDir "$INSTDIR"
  RMDir /r "$SMPROGRAMS\${PRODUCT}"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"

  ; The diagnostic log is the user's: removed only when asked (/REMOVELOG when silent).
  SetShellVarContext current
  ${GetParameters} $1
  ClearErrors
  ${GetOptions} $1 "/REMOVELOG" $2
  ${If} ${Errors}
    ${If} ${FileExists} "$LOCALAPPDATA\${PRODUCT}\pagewren.log"
    ${AndIfNot} ${Silent}
      MessageBox MB_YESNO|MB_DEFBUTTON2 "Also delete the Pagewren diagnostic log \
        ($LOCALAPPDATA\${PRODUCT}\pagewren.log)?" IDNO keep_log
      Delete "$LOCALAPPDATA\${PRODUCT}\pagewren.log"
      keep_log:
    ${EndIf}
  ${Else}
    Delete "$LOCALAPPDATA\${PRODUCT}\pagewren.log"
  ${EndIf}
  RMDir "$LOCALAPPDATA\${PRODUCT}"
SectionEnd
