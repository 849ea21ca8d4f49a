<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>QObject</name>
    <message>
        <source>Lumivex cannot run from the folder
%1
because the system's language settings cannot spell its name. Move Lumivex to a folder with another name.</source>
        <translation>Lumivex 无法在以下文件夹中运行：
%1
系统的语言设置无法拼写该文件夹的名称。请将 Lumivex 移到其他名称的文件夹中。</translation>
    </message>
</context>
</TS>
