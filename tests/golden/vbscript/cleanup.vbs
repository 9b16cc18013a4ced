' cleanup.vbs: deletes files older than a number of days from a folder.
' Run with cscript: cscript //nologo cleanup.vbs C:\Temp 14
Option Explicit

Dim fso, folder, file, days, removed
Const ForReading = 1

If WScript.Arguments.Count < 2 Then
    WScript.Echo "Usage: cleanup.vbs FOLDER DAYS"
    WScript.Quit 1
End If

Set fso = CreateObject("Scripting.FileSystemObject")
Set folder = fso.GetFolder(WScript.Arguments(0))
days = CInt(WScript.Arguments(1))
removed = 0

For Each file In folder.Files
    If DateDiff("d", file.DateLastModified, Now) > days Then
        On Error Resume Next
        file.Delete True
        If Err.Number = 0 Then
            removed = removed + 1
        Else
            WScript.Echo "Cannot delete " & file.Name & ": " & Err.Description
            Err.Clear
        End If
        On Error GoTo 0
    End If
Next

Function Plural(n, word)
    Rem English only, for now
    If n = 1 Then Plural = word Else Plural = word & "s"
End Function

WScript.Echo removed & " " & Plural(removed, "file") & " removed, " & &H10 & " max, " & 2.5E+1
Set fso = Nothing
