// Names that <windows.h> defines as macros, defined here the way it does (or so that a
// use fails to compile). Included by the Windows-macro build check after every system
// header and before the project's own: an identifier of the project that a Windows
// build would see replaced breaks this build instead.
#pragma once

// Constants and annotations.
#define ERROR 0
#define DELETE (0x00010000L)
#define IN
#define OUT
#define OPTIONAL
#define CONST const
#define TRUE 1
#define FALSE 0
#define VOID void
#define CALLBACK __stdcall
#define PASCAL __stdcall
#define IGNORE 0
#define INFINITE 0xFFFFFFFF
#define TRANSPARENT 1
#define OPAQUE 2
#define ABSOLUTE 1
#define RELATIVE 2
#define DIFFERENCE 11
#define NO_ERROR 0L
#define FAR
#define NEAR

// Lower-case ones.
#define min(a, b) (((a) < (b)) ? (a) : (b))
#define max(a, b) (((a) > (b)) ? (a) : (b))
#define interface struct
#define small char
#define near
#define far
#define pascal __stdcall
#define cdecl __cdecl
#define hyper __int64

// Functions with an A and a W form: a name of the project's spelled like one would be
// renamed in some files and not in others.
#define GetMessage +
#define CreateWindow +
#define SendMessage +
#define PostMessage +
#define DrawText +
#define LoadImage +
#define GetObject +
#define CreateFont +
#define CopyFile +
#define DeleteFile +
#define MoveFile +
#define CreateFile +
#define CreateDirectory +
#define FindResource +
#define LoadString +
#define LoadLibrary +
#define GetUserName +
#define GetCommandLine +
#define RegisterClass +
#define SetWindowText +
#define GetWindowText +
#define GetClassName +
#define MessageBox +
#define CreateEvent +
#define CreateMutex +
#define GetModuleFileName +
#define GetFileAttributes +
#define GetTempPath +
#define CreateProcess +
#define ReportEvent +
#define GetTimeFormat +
#define GetDateFormat +
#define GetNumberFormat +
#define GetCurrencyFormat +
#define CompareString +
#define GetProp +
#define SetProp +
#define RemoveProp +
#define PlaySound +
#define Yield()
