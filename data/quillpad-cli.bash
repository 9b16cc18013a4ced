# bash completion for quillpad-cli
_quillpad_cli() {
    local cur prev words cword
    _init_completion || return

    local commands="languages tokens highlight lines copy print"
    local langs="cpp pascal vb html java javascript php perl sql asm css ini xml bat python fortran vbscript foxpro"

    case $prev in
        --lang)
            COMPREPLY=($(compgen -W "$langs" -- "$cur"))
            return
            ;;
        --format)
            COMPREPLY=($(compgen -W "ansi html" -- "$cur"))
            return
            ;;
        --theme)
            COMPREPLY=($(compgen -W "editor dark" -- "$cur"))
            return
            ;;
        --background)
            COMPREPLY=($(compgen -W "editor none" -- "$cur"))
            return
            ;;
        --output-dir)
            _filedir -d
            return
            ;;
        --pdf)
            _filedir pdf
            return
            ;;
        --jobs | --copies | --header | --footer | --title | --set)
            return
            ;;
    esac

    local command="" i
    for ((i = 1; i < cword; i++)); do
        if [[ ${words[i]} != -* ]]; then
            command=${words[i]}
            break
        fi
    done

    if [[ -z $command ]]; then
        COMPREPLY=($(compgen -W "$commands --help --version" -- "$cur"))
        return
    fi

    local options=""
    case $command in
        tokens) options="--lang --set" ;;
        highlight) options="--lang --format --line-numbers --theme --background --css --title --output-dir --jobs" ;;
        print) options="--pdf --highlight --colors --line-numbers --no-wrap --header --footer --title --copies --lang" ;;
        languages) return ;;
    esac
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
        return
    fi
    _filedir
} &&
    complete -F _quillpad_cli quillpad-cli
